-- Printouts: the price sheet's header, the label items for the can and the customer.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(9650, 'Italian', 'Data'),
(9650, 'Spanish', 'Fecha'),
(9651, 'Italian', 'Formato barattolo'),
(9651, 'Spanish', 'Tamaño del envase'),
(9652, 'Italian', 'Cliente'),
(9652, 'Spanish', 'Cliente');
