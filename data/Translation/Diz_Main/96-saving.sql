-- Saving: what the operator is told when a file could not be written
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28400, 'Italian', 'Le impostazioni non hanno potuto essere salvate:'),
(28400, 'Spanish', 'No se han podido guardar los ajustes:'),
(28401, 'Italian', 'non è stato possibile creare la sua cartella'),
(28401, 'Spanish', 'no se ha podido crear su carpeta'),
(28402, 'Italian', 'non è stato possibile leggerlo, quindi è rimasto com''era'),
(28402, 'Spanish', 'no se ha podido leer, así que se ha dejado como estaba'),
(28403, 'Italian', 'Il backup è stato fatto, ma la sua data non ha potuto essere conservata: la stazione chiederà di nuovo un backup.'),
(28403, 'Spanish', 'La copia de seguridad se ha hecho, pero no se ha podido guardar su fecha: la estación volverá a pedir una copia.'),
(28404, 'Italian', 'La cartella e il nome dell''esportazione non hanno potuto essere conservati per la prossima:'),
(28404, 'Spanish', 'No se han podido guardar la carpeta y el nombre de la exportación para la próxima:');
