-- Protection of a new station at its first start and of the login against guessing
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(21200, 'Italian', 'Proteggi la stazione'),
(21200, 'Spanish', 'Proteger la estación'),
(21201, 'Italian', 'Il livello %1 non ha ancora una password: chi vi entrasse per primo avrebbe tutti i diritti. Impostare ora la sua password.'),
(21201, 'Spanish', 'El nivel %1 aún no tiene contraseña: quien entrara primero tendría todos los derechos. Establezca ahora su contraseña.'),
(21202, 'Italian', 'Anche il livello %1 non ha ancora una password. Impostarla ora, oppure saltare: il primo accesso a quel livello la chiederà.'),
(21202, 'Spanish', 'El nivel %1 tampoco tiene contraseña. Establézcala ahora u omita: el primer acceso a ese nivel la pedirá.'),
(21203, 'Italian', 'Salta (database dimostrativo)'),
(21203, 'Spanish', 'Omitir (base de datos de demostración)'),
(21204, 'Italian', 'Salta'),
(21204, 'Spanish', 'Omitir'),
(21205, 'Italian', 'La stazione non può essere usata finché il suo livello %1 non ha una password. Il programma termina ora; lo chiederà di nuovo al prossimo avvio.'),
(21205, 'Spanish', 'La estación no puede usarse hasta que su nivel %1 tenga contraseña. El programa termina ahora; lo volverá a pedir en el próximo inicio.'),
(21206, 'Italian', 'Troppi accessi falliti. Riprovare tra %1 secondi.'),
(21206, 'Spanish', 'Demasiados accesos fallidos. Inténtelo de nuevo dentro de %1 segundos.');
