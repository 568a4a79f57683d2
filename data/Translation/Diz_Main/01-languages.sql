INSERT INTO languages VALUES ('English', '', 0), ('Italian', '', 0), ('Spanish', '', 0);
