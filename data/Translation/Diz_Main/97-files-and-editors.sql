-- Files other programs read, the layout editor's files and the editors' edges.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(31500, 'Italian', '%1 è il layout scelto per queste etichette: salvando resta scelto finché non se ne sceglie un altro.'),
(31500, 'Spanish', '%1 es el diseño elegido para estas etiquetas: al guardar sigue elegido hasta que se elija otro archivo.');
