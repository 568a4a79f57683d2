-- The shop database: sharing the operators, and the queue's entries other stations hold
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29600, 'Italian', 'Condividi anche gli operatori e i loro livelli (dal prossimo avvio)'),
(29600, 'Spanish', 'Compartir también los operadores y sus niveles (desde el próximo inicio)'),
(29601, 'Italian', 'Preso da un''altra stazione'),
(29601, 'Spanish', 'Tomado por otra estación');
