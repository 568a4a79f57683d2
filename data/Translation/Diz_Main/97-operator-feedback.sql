-- What the operator is told about a dose as it ends, and the prompts that help on the way to it
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(34000, 'Italian', 'Il barattolo %1 contiene finora:'),
(34000, 'Spanish', 'El envase %1 contiene hasta ahora:'),
(34001, 'Italian', '%1: %2 di %3 cc'),
(34001, 'Spanish', '%1: %2 de %3 cc'),
(34002, 'Italian', '%1 di %2, interrotta'),
(34002, 'Spanish', '%1 de %2, interrumpida'),
(34003, 'Italian', 'Interrotta: %1 di %2 barattoli erogati completamente'),
(34003, 'Spanish', 'Interrumpida: %1 de %2 envases dispensados por completo'),
(34004, 'Italian', 'Erogato: %1, %2 barattoli, commessa %3'),
(34004, 'Spanish', 'Dispensado: %1, %2 envases, pedido %3'),
(34005, 'Italian', 'Non completato: %1, %2 di %3 barattoli, commessa %4'),
(34005, 'Spanish', 'No completado: %1, %2 de %3 envases, pedido %4'),
(34006, 'Italian', 'Nessun risultato qui: cerca "%1" in tutto il database'),
(34006, 'Spanish', 'Nada encontrado aquí: buscar "%1" en toda la base de datos');
