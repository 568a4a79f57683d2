-- Files other programs read, the layout editor's files and the editors' edges.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(31500, 'Italian', '%1 è il layout scelto per queste etichette: salvando resta scelto finché non se ne sceglie un altro.'),
(31500, 'Spanish', '%1 es el diseño elegido para estas etiquetas: al guardar sigue elegido hasta que se elija otro archivo.'),
(31501, 'Italian', 'Impossibile scrivere il file della formula per gli altri programmi:'),
(31501, 'Spanish', 'No se pudo escribir el archivo de la fórmula para los otros programas:'),
(31502, 'Italian', 'L''erogazione continua.'),
(31502, 'Spanish', 'La dispensación continúa.'),
(31503, 'Italian', 'Impossibile scrivere il file di login per gli altri programmi:'),
(31503, 'Spanish', 'No se pudo escribir el archivo de inicio de sesión para los otros programas:'),
(31504, 'Italian', 'Rilevamento automatico del formato del barattolo'),
(31504, 'Spanish', 'Detección automática del tamaño del envase');
