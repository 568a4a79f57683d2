-- The formula database's derived tables built in the background: their progress in the status bar
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29750, 'Italian', 'Preparazione del database delle formule:'),
(29750, 'Spanish', 'Preparación de la base de datos de fórmulas:');
