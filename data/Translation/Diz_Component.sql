-- Dictionaries of the outside components (formula database controls, login, drivers).
-- Their texts carry English defaults at the call sites; the shipped files start with the
-- languages only and grow with the components' own texts.
PRAGMA user_version = 1;
CREATE TABLE languages (name TEXT PRIMARY KEY COLLATE NOCASE, font_name TEXT NOT NULL DEFAULT '',
                        upper_captions INTEGER NOT NULL DEFAULT 0);
CREATE TABLE texts (id INTEGER NOT NULL, language TEXT NOT NULL COLLATE NOCASE, text TEXT NOT NULL,
                    PRIMARY KEY (id, language));
INSERT INTO languages VALUES ('English', '', 0), ('Italian', '', 0);
