-- Options dialog: checks of its fields
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(26400, 'Italian', '"%1" deve essere un numero da %2 a %3.'),
(26400, 'Spanish', '"%1" debe ser un número de %2 a %3.'),
(26401, 'Italian', '"%1" deve essere un nome di file senza cartella.'),
(26401, 'Spanish', '"%1" debe ser un nombre de archivo sin carpeta.'),
(26402, 'Italian', 'La cartella "%1" non esiste.'),
(26402, 'Spanish', 'La carpeta "%1" no existe.'),
(26403, 'Italian', 'Numero di clienti memorizzati'),
(26403, 'Spanish', 'Número de clientes recordados'),
(26404, 'Italian', 'Nome del file formula esterna'),
(26404, 'Spanish', 'Nombre del archivo de fórmula externa'),
(26405, 'Italian', 'I nomi dei file dei comandi non possono essere vuoti.'),
(26405, 'Spanish', 'Los nombres de los archivos de comandos no pueden estar vacíos.');
