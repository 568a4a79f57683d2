-- The program's own texts by text id. English is the language of the call sites' defaults,
-- so it needs no rows; every other language carries every text id the program uses.
PRAGMA user_version = 1;
CREATE TABLE languages (name TEXT PRIMARY KEY COLLATE NOCASE, font_name TEXT NOT NULL DEFAULT '',
                        upper_captions INTEGER NOT NULL DEFAULT 0);
CREATE TABLE texts (id INTEGER NOT NULL, language TEXT NOT NULL COLLATE NOCASE, text TEXT NOT NULL,
                    PRIMARY KEY (id, language));
