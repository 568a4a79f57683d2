-- Saving: what the operator is told when a file could not be written
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28400, 'Italian', 'Le impostazioni non hanno potuto essere salvate:'),
(28400, 'Spanish', 'No se han podido guardar los ajustes:'),
(28401, 'Italian', 'non è stato possibile creare la sua cartella'),
(28401, 'Spanish', 'no se ha podido crear su carpeta'),
(28402, 'Italian', 'non è stato possibile leggerlo, quindi è rimasto com''era'),
(28402, 'Spanish', 'no se ha podido leer, así que se ha dejado como estaba');
