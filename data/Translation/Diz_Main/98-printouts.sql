-- Printouts: the price sheet's header, the label item for the can's size.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(9650, 'Italian', 'Data'),
(9650, 'Spanish', 'Fecha'),
(9651, 'Italian', 'Formato barattolo'),
(9651, 'Spanish', 'Tamaño del envase');
