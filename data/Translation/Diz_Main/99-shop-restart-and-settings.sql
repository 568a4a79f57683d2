-- The shop database: the queue across a restart of the server, the custom files' settings
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29800, 'Italian', 'Mentre il database del negozio non rispondeva, un''altra stazione ha preso la voce della coda che questa stazione stava erogando: non è più di questa stazione.'),
(29800, 'Spanish', 'Mientras la base de datos de la tienda no respondía, otra estación tomó la entrada de la cola que esta estación estaba dispensando: ya no es de esta estación.'),
(29801, 'Italian', 'Il database del negozio non risponde, quindi le impostazioni delle formule personalizzate e dei prezzi non possono essere salvate ora.'),
(29801, 'Spanish', 'La base de datos de la tienda no responde, por lo que los ajustes de las fórmulas personalizadas y de los precios no se pueden guardar ahora.');
