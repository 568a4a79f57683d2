-- Labels: barcodes, preview, PDF and the layout editor.
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(27000, 'Italian', 'Impossibile stampare come codice a barre (caratteri non ammessi o testo troppo lungo)'),
(27000, 'Spanish', 'No se puede imprimir como código de barras (caracteres no admitidos o texto demasiado largo)'),
(27001, 'Italian', 'Codice a barre senza testo'),
(27001, 'Spanish', 'Código de barras sin texto'),
(27010, 'Italian', 'Salva come PDF'),
(27010, 'Spanish', 'Guardar como PDF'),
(27012, 'Italian', 'Chiudi'),
(27012, 'Spanish', 'Cerrar'),
(27013, 'Italian', 'Anteprima'),
(27013, 'Spanish', 'Vista previa'),
(27014, 'Italian', 'Nessuna stampante installata e nessun file PDF scelto: non è stato stampato nulla.'),
(27014, 'Spanish', 'No hay ninguna impresora instalada y no se eligió ningún archivo PDF: no se imprimió nada.'),
(27015, 'Italian', 'Impossibile scrivere il file PDF:'),
(27015, 'Spanish', 'No se pudo escribir el archivo PDF:'),
(27016, 'Italian', 'Impossibile stampare la pagina.'),
(27016, 'Spanish', 'No se pudo imprimir la página.');
