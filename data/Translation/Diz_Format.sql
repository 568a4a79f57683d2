-- The format dictionary of the external formula reader: the descriptions of the shipped
-- formula file formats (the "DescriptionId" of each definition) and the texts of the
-- reader's format chooser (ids from 100).
PRAGMA user_version = 1;
CREATE TABLE languages (name TEXT PRIMARY KEY COLLATE NOCASE, font_name TEXT NOT NULL DEFAULT '',
                        upper_captions INTEGER NOT NULL DEFAULT 0);
CREATE TABLE texts (id INTEGER NOT NULL, language TEXT NOT NULL COLLATE NOCASE, text TEXT NOT NULL,
                    PRIMARY KEY (id, language));
INSERT INTO languages VALUES ('English', '', 0), ('Italian', '', 0), ('Spanish', '', 0);

INSERT OR IGNORE INTO texts (id, language, text) VALUES
(1, 'Italian', 'File formula standard di Mixora'),
(1, 'Spanish', 'Archivo de fórmula estándar de Mixora'),
(2, 'Italian', 'Righe separate da punto e virgola, un colorante per riga'),
(2, 'Spanish', 'Filas separadas por punto y coma, un colorante por fila'),
(100, 'Italian', 'Formato dei file formula'),
(100, 'Spanish', 'Formato de los archivos de fórmula'),
(101, 'Italian', 'Scegliere il formato dei file formula inviati dagli altri programmi:'),
(101, 'Spanish', 'Elija el formato de los archivos de fórmula que envían los otros programas:'),
(102, 'Italian', 'OK'),
(102, 'Spanish', 'Aceptar'),
(103, 'Italian', 'Annulla'),
(103, 'Spanish', 'Cancelar');
