#pragma once

#include <QString>

class QWidget;

// The folder picker every browse button opens (through the modal seam, so tests answer it).
// The chosen folder comes back with "/" separators and a trailing separator; empty when the
// operator cancelled.
QString ChooseFolder(QWidget *parent, const QString &caption, const QString &startFolder);
