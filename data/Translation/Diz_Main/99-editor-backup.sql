-- The manual formula editor's list while fixing and its save line
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28640, 'Italian', 'Già nella latta (non erogato di nuovo):'),
(28640, 'Spanish', 'Ya en el envase (no se dispensa de nuevo):'),
(28641, 'Italian', 'Salvata come formula personalizzata: %1'),
(28641, 'Spanish', 'Guardada como fórmula personalizada: %1'),
(28642, 'Italian', 'Salvata come formula personalizzata.'),
(28642, 'Spanish', 'Guardada como fórmula personalizada.');

-- The main window on a data folder without a formula database
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28650, 'Italian', 'Non c''è un database formule in %1: la stazione non ha formule da proporre. Copiarvi il database del negozio, oppure creare il database dimostrativo per provare la stazione.'),
(28650, 'Spanish', 'No hay una base de datos de fórmulas en %1: la estación no tiene fórmulas que ofrecer. Copie allí la base de datos de la tienda, o cree la base de datos de demostración para probar la estación.'),
(28651, 'Italian', 'Crea il database dimostrativo'),
(28651, 'Spanish', 'Crear la base de datos de demostración'),
(28652, 'Italian', 'Non è stato possibile creare il database dimostrativo:'),
(28652, 'Spanish', 'No se pudo crear la base de datos de demostración:');
