-- The shop database: the server the stations of a shop share
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28900, 'Italian', 'Il database del negozio non risponde:'),
(28900, 'Spanish', 'La base de datos de la tienda no responde:'),
(28901, 'Italian', 'Questa erogazione riceve un numero di lavoro di questa stazione: %1'),
(28901, 'Spanish', 'Esta dispensación recibe un número de trabajo de esta estación: %1'),
(28902, 'Italian', 'Le erogazioni sono conservate su questa stazione e registrate nel database del negozio quando risponde di nuovo.'),
(28902, 'Spanish', 'Las dispensaciones se conservan en esta estación y se registran en la base de datos de la tienda cuando vuelva a responder.');
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28903, 'Italian', 'Database del negozio assente'),
(28903, 'Spanish', 'Base de datos de la tienda ausente');
-- The shop's dispense queue
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29200, 'Italian', 'La coda di erogazione è conservata nel database del negozio, che non risponde: %1'),
(29200, 'Spanish', 'La cola de dispensación se guarda en la base de datos de la tienda, que no responde: %1'),
(29201, 'Italian', 'Un''altra stazione sta erogando questa voce della coda.'),
(29201, 'Spanish', 'Otra estación está dispensando esta entrada de la cola.'),
(29202, 'Italian', 'Questa voce della coda è stata erogata o rimossa da un''altra stazione.'),
(29202, 'Spanish', 'Esta entrada de la cola fue dispensada o eliminada por otra estación.');
-- The shop's operators and levels
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29203, 'Italian', 'Il database del negozio, che conserva operatori e livelli, non risponde: si usa il database dei login di questa stazione e le modifiche non possono essere salvate.'),
(29203, 'Spanish', 'La base de datos de la tienda, que guarda los operadores y niveles, no responde: se usa la base de datos de inicio de sesión de esta estación y los cambios no se pueden guardar.');
-- A station name another station of the shop already goes by
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(28904, 'Italian', 'Il nome di stazione "%1" è già usato da un''altra stazione del negozio (%2). Date a questa stazione un nome suo nelle opzioni (Database del negozio): fino ad allora i suoi numeri di lavoro locali portano un segno suo.'),
(28904, 'Spanish', 'El nombre de estación "%1" ya lo usa otra estación de la tienda (%2). Dé a esta estación un nombre propio en las opciones (Base de datos de la tienda): hasta entonces sus números de trabajo locales llevan una marca propia.');
