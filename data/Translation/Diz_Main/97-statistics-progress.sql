-- The statistics of a long period added up behind a progress window that can stop them
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29900, 'Italian', 'Calcolo delle statistiche delle erogazioni...'),
(29900, 'Spanish', 'Calculando las estadísticas de las dispensaciones...'),
(29901, 'Italian', 'Statistiche interrotte: scegliere un periodo più breve o attendere la fine.'),
(29901, 'Spanish', 'Estadísticas interrumpidas: elija un período más corto o espere hasta el final.');
