// vekConnect: the database connection of the range program and the package
// manager, made from the shared configuration file (vekConfig.h), with the
// messages both programs show when that fails.
#pragma once

#include <string>

#include "DBConnection.h"

// Connects Connection with the settings of section DB of ConfigFile
// (normally ConfigFilePath()). When no file of that name exists (links
// followed), shows "Файл конфігурації не знайдено:", the full path and
// "Запуск неможливий." (caption "ПОМИЛКА"); a damaged file (EConfigDamaged)
// and one that cannot be read are shown the same way, with the damaged
// line or the reason, and connect nothing; when connecting fails, shows
// "Не вдалося з’єднатися з сервером бази даних" and the error's message
// (caption "Помилка реєстрації"). True when connected.
bool ConnectFromConfig(TDBConnection& Connection, const std::string& ConfigFile);
