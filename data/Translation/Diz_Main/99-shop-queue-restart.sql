-- The shop's dispense queue across a restart of its server
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29800, 'Italian', 'Mentre il database del negozio non rispondeva, un''altra stazione ha preso la voce della coda che questa stazione stava erogando: non è più di questa stazione.'),
(29800, 'Spanish', 'Mientras la base de datos de la tienda no respondía, otra estación tomó la entrada de la cola que esta estación estaba dispensando: ya no es de esta estación.');
