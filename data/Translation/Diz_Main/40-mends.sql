-- Main window: deleting a custom formula
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(21000, 'Italian', 'Eliminare questa formula personalizzata?'),
(21000, 'Spanish', '¿Eliminar esta fórmula personalizada?'),
(21001, 'Italian', 'Impossibile eliminare la formula.'),
(21001, 'Spanish', 'No se ha podido eliminar la fórmula.');
