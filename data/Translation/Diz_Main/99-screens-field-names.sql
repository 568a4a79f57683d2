-- The demo database's level and key names and the default custom keys, shown in the grids.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29960, 'Italian', 'Collezione'),
(29960, 'Spanish', 'Colección'),
(29961, 'Italian', 'Riferimento'),
(29961, 'Spanish', 'Referencia'),
(29962, 'Italian', 'Codice colore'),
(29962, 'Spanish', 'Código de color'),
(29963, 'Italian', 'Nome colore'),
(29963, 'Spanish', 'Nombre del color');
