-- The advanced search built in the background: its progress in the status bar
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28800, 'Italian', 'Creazione della ricerca avanzata:'),
(28800, 'Spanish', 'Creación de la búsqueda avanzada:');
