// vekConnect: the database connection of the range program and the package
// manager, made from the shared configuration file (vekConfig.h), with the
// messages both programs show when that fails, and the messages of a start
// that cannot go on.
#pragma once

#include <exception>
#include <string>

#include "DBConnection.h"

// Connects Connection with the settings of section DB of ConfigFile
// (normally ConfigFilePath()). When no file of that name exists (links
// followed), shows "Файл конфігурації не знайдено:", the full path and
// "Запуск неможливий." (caption "ПОМИЛКА"); a damaged file (EConfigDamaged)
// and one that cannot be read are shown the same way, with the damaged
// line or the reason, and connect nothing; when connecting fails, shows
// "Не вдалося з’єднатися з сервером бази даних" and the error's message
// (caption "Помилка реєстрації"); both through ShowStartError. True when
// connected.
bool ConnectFromConfig(TDBConnection& Connection, const std::string& ConfigFile);

// Shows the error box of a start that cannot go on, and writes its caption
// and text to standard error after the program's name ("Krovel: ПОМИЛКА:
// ..."), so that a start nobody watched leaves its reason behind.
void ShowStartError(const std::string& Text, const std::string& Caption);

// The message of an error that ends a program's start: for a database that
// lacks the range's tables (the server's "Table ... doesn't exist"), what is
// wrong and what to do, with the server's text below; else the error's own.
[[nodiscard]] std::string StartErrorText(const std::exception& E);
