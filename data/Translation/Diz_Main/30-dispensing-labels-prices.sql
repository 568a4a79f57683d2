-- Dispensing, customers, labels and prices.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(77, 'Italian', 'Attenzione'),
(126, 'Italian', 'Annulla'),
(202, 'Italian', 'Copie'),
(215, 'Italian', 'Rimuovere'),
(628, 'Italian', 'Coloranti non trovati nei serbatoi'),
(629, 'Italian', 'Erogare comunque'),
(630, 'Italian', 'Regola di erogazione violata'),
(9600, 'Italian', 'Nessuna stampante installata: impossibile stampare l''etichetta.'),
(9601, 'Italian', 'Impossibile stampare l''etichetta.'),
(9610, 'Italian', 'Impossibile registrare l''erogazione nel report'),
(9611, 'Italian', 'Viene conservata e registrata con la prossima erogazione.'),
(9612, 'Italian', 'L''erogazione non è stata completata.'),
(9613, 'Italian', 'Barattoli erogati completamente: %1 di %2'),
(9614, 'Italian', 'Impossibile stampare il foglio prezzi.'),
(9615, 'Italian', 'Nessuna stampante installata: impossibile stampare il foglio prezzi.'),
(9620, 'Italian', 'Mostra prezzo'),
(9621, 'Italian', 'Mostra costo'),
(9622, 'Italian', 'Modifica'),
(9623, 'Italian', 'Stampa');
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(63, 'Italian', 'Base'),
(194, 'Italian', 'Eroga'),
(257, 'Italian', 'Rileva'),
(297, 'Italian', 'Impossibile caricare la formula'),
(20001, 'Italian', 'Questa formula personalizzata esiste già: sovrascriverla?'),
(20002, 'Italian', 'Rispondere No per salvarla come nuova formula.');

-- Price maintenance of the formula database.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(9740, 'Italian', 'Codice'),
(9741, 'Italian', 'Descrizione'),
(9742, 'Italian', 'Capacità'),
(9743, 'Italian', 'Costo'),
(9744, 'Italian', 'Barattolo'),
(9745, 'Italian', 'Componente'),
(9746, 'Italian', 'Prezzi al litro'),
(9747, 'Italian', 'Prezzi per barattolo'),
(9748, 'Italian', 'Prezzi di basi e componenti al litro, dei barattoli per barattolo'),
(9749, 'Italian', 'Impossibile salvare i prezzi di %1.');
