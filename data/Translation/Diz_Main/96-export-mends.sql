-- The report window's export of the listed dispenses, the detail of a dispense whose cans
-- cannot be read, and the restorer's and packer's refusals
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28300, 'Italian', 'Le latte di questa erogazione non possono essere lette dall''archivio dei report:'),
(28300, 'Spanish', 'Los envases de esta dispensación no se pueden leer del archivo de informes:'),
(28301, 'Italian', 'Erogazioni esportate (quelle elencate):'),
(28301, 'Spanish', 'Dispensaciones exportadas (las de la lista):'),
(28302, 'Italian', 'Nessuna erogazione in elenco: cercare prima, l''esportazione scrive le erogazioni elencate.'),
(28302, 'Spanish', 'No hay dispensaciones en la lista: busque primero, la exportación escribe las dispensaciones de la lista.'),
(28303, 'Italian', 'L''esportazione scrive le erogazioni elencate sopra.'),
(28303, 'Spanish', 'La exportación escribe las dispensaciones de la lista.');
