-- Labels: barcodes, preview, PDF and the layout editor.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(27000, 'Italian', 'Impossibile stampare come codice a barre (caratteri non ammessi o testo troppo lungo)'),
(27000, 'Spanish', 'No se puede imprimir como código de barras (caracteres no admitidos o texto demasiado largo)'),
(27001, 'Italian', 'Codice a barre senza testo'),
(27001, 'Spanish', 'Código de barras sin texto');
