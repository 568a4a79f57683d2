-- A shop of a chain: head office's colours and prices beside the shop's own; head office's report
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(38100, 'Italian', 'Origine'),
(38100, 'Spanish', 'Origen'),
(38101, 'Italian', 'Catena'),
(38101, 'Spanish', 'Cadena'),
(38102, 'Italian', 'Negozio'),
(38102, 'Spanish', 'Tienda'),
(38103, 'Italian', 'Pubblicata dalla sede: salvandola si tiene una copia propria del negozio.'),
(38103, 'Spanish', 'Publicada por la central: al guardarla se conserva una copia propia de la tienda.'),
(38104, 'Italian', 'Prezzi: della catena, e del negozio dove ne ha di propri'),
(38104, 'Spanish', 'Precios: de la cadena, y de la tienda donde tiene los suyos'),
(38105, 'Italian', 'Prezzi: della catena'),
(38105, 'Spanish', 'Precios: de la cadena'),
(38106, 'Italian', 'Prezzi: propri del negozio'),
(38106, 'Spanish', 'Precios: propios de la tienda'),
(38107, 'Italian', 'Prezzi: del listino del database'),
(38107, 'Spanish', 'Precios: de la lista de la base de datos');
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(38108, 'Italian', 'Tutti i negozi'),
(38108, 'Spanish', 'Todas las tiendas');
