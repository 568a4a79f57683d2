-- The manual formula editor's list while fixing and its save line
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28640, 'Italian', 'Già nella latta (non erogato di nuovo):'),
(28640, 'Spanish', 'Ya en el envase (no se dispensa de nuevo):'),
(28641, 'Italian', 'Salvata come formula personalizzata: %1'),
(28641, 'Spanish', 'Guardada como fórmula personalizada: %1'),
(28642, 'Italian', 'Salvata come formula personalizzata.'),
(28642, 'Spanish', 'Guardada como fórmula personalizada.');
