-- The station's roads: a driver that does not connect, a configuration switch while a formula of another program waits
INSERT OR IGNORE INTO texts (id, language, text) VALUES
(35410, 'Italian', 'Impossibile collegare il dosatore: %1'),
(35410, 'Spanish', 'No se puede conectar el dosificador: %1'),
(35411, 'Italian', 'Una formula inviata da un altro programma attende di essere erogata: erogarla o scartarla prima di cambiare configurazione.'),
(35411, 'Spanish', 'Una fórmula enviada por otro programa espera ser dispensada: dispénsela o descártela antes de cambiar de configuración.'),
(35412, 'Italian', 'Una formula inviata da un altro programma attende di essere erogata: le formule personalizzate passano alla cartella propria della configurazione al prossimo avvio del programma.'),
(35412, 'Spanish', 'Una fórmula enviada por otro programa espera ser dispensada: las fórmulas personalizadas pasan a la carpeta propia de la configuración la próxima vez que se inicie el programa.');
