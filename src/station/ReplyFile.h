#pragma once

#include <QString>

class Application;
class Driver;

// The reply to another program's command: an INI text (sections "GENERAL" and, when asked,
// "CANISTERS") built in MAIN/TMP/Temp.DAT and then copied over the reply file in one
// step, so that the other program never reads half an answer. Nothing is written while
// the command protocol is off. Answers whether the reply file was written.
bool WriteReplyFile(Application &app, const QString &command, int result, const QString &description, int cans,
                    bool withCanisters = false);

namespace ReplyFile {
// The reply's content as WriteReplyFile writes it.
QByteArray content(const QString &command, int result, const QString &description, int cans, Driver *canisters);
// "01".."09", "10"...: the key prefix of a circuit.
QString circuitKey(int circuit);
} // namespace ReplyFile
