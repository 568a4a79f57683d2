#pragma once

#include <QString>

// Copies the layouts shipped in <programPath>/Layout/ into <mainPath>/Layout/ when that
// folder lacks them, with their logo pictures (Layout/Logo/); existing layouts are never touched. Answers how many were copied,
// -1 when a copy failed (error tells which).
int seedDefaultLayouts(const QString &programPath, const QString &mainPath, QString *error = nullptr);
