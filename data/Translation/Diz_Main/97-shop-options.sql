-- Options dialog: the shop database page
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29000, 'Italian', 'Database del negozio'),
(29000, 'Spanish', 'Base de datos de la tienda'),
(29001, 'Italian', 'Conserva i dati condivisi nel database del negozio'),
(29001, 'Spanish', 'Guardar los datos compartidos en la base de datos de la tienda'),
(29002, 'Italian', 'Servizio'),
(29002, 'Spanish', 'Servicio'),
(29003, 'Italian', 'Porta'),
(29003, 'Spanish', 'Puerto'),
(29004, 'Italian', 'Server'),
(29004, 'Spanish', 'Servidor'),
(29005, 'Italian', 'Database'),
(29005, 'Spanish', 'Base de datos'),
(29006, 'Italian', 'Utente'),
(29006, 'Spanish', 'Usuario'),
(29007, 'Italian', 'Nome della stazione'),
(29007, 'Spanish', 'Nombre de la estación'),
(29008, 'Italian', 'La password non viene mai conservata qui: la connessione la prende da ~/.pgpass, dal file indicato da PGPASSFILE o dal file dei servizi.'),
(29008, 'Spanish', 'La contraseña nunca se guarda aquí: la conexión la toma de ~/.pgpass, del archivo indicado por PGPASSFILE o del archivo de servicios.'),
(29009, 'Italian', 'Prova la connessione'),
(29009, 'Spanish', 'Probar la conexión'),
(29010, 'Italian', 'Il database del negozio risponde:'),
(29010, 'Spanish', 'La base de datos de la tienda responde:'),
(29011, 'Italian', 'Il database del negozio non è raggiungibile:'),
(29011, 'Spanish', 'No se puede acceder a la base de datos de la tienda:');

-- Report window: the station filter
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29020, 'Italian', 'Tutte le stazioni'),
(29020, 'Spanish', 'Todas las estaciones'),
(29021, 'Italian', 'Stazione'),
(29021, 'Spanish', 'Estación');
-- The test of the connection runs beside the window, which says so meanwhile
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29012, 'Italian', 'Attesa della risposta del database del negozio...'),
(29012, 'Spanish', 'Esperando la respuesta de la base de datos de la tienda...');
