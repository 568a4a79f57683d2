-- The shop database: custom formulas the stations of a shop share
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(29100, 'Italian', 'Il database del negozio non risponde, quindi ora non si possono salvare formule personalizzate. Nulla è perso: salvare di nuovo quando risponde.'),
(29100, 'Spanish', 'La base de datos de la tienda no responde, así que ahora no se pueden guardar fórmulas personalizadas. No se pierde nada: guarde de nuevo cuando responda.'),
(29101, 'Italian', 'Questa formula personalizzata è stata modificata su un''altra stazione dopo la sua apertura: sovrascrivere quelle modifiche con questa formula?'),
(29101, 'Spanish', 'Esta fórmula personalizada se modificó en otra estación después de abrirla: ¿sobrescribir esos cambios con esta fórmula?'),
(29102, 'Italian', 'Questa formula personalizzata è stata appena modificata su un''altra stazione: salvare di nuovo per scegliere cosa tenere.'),
(29102, 'Spanish', 'Esta fórmula personalizada se acaba de modificar en otra estación: guarde de nuevo para elegir qué conservar.');
