/*
 * Connects a database from the configuration file in three steps: check that the file exists, read
 * the settings, connect. It stops at the first failure with a message and returns false.
 * ShowStartError writes to standard error as well as to a dialog, and StartErrorText turns the
 * server's missing-table error into advice.
 */
#include "vekConnect.h"

#include <QCoreApplication>

#include <cstdio>

#include "keDialogs.h"
#include "keFileUtils.h"
#include "vekConfig.h"

namespace {

// The server's error number for a table or view that does not exist
// (ER_NO_SUCH_TABLE).
constexpr unsigned KNoSuchTable = 1146;

}  // namespace

bool ConnectFromConfig(TDBConnection& Connection, const std::string& ConfigFile) {
  if (!FileExistsAnsi(ConfigFile)) {
    ShowStartError("Файл конфігурації не знайдено:\n" + ConfigFile + "\n\nЗапуск неможливий.", "ПОМИЛКА");
    return false;
  }
  try {
    ReadDBConfig(ConfigFile, Connection);
  } catch (const EConfigDamaged& E) {
    // Damaged or unreadable files go to ShowError alone, with no standard-error line.
    ShowError(E.Message() + "\n\nЗапуск неможливий.", "ПОМИЛКА");
    return false;
  } catch (const EInOutError& E) {
    ShowError("Не вдалося прочитати файл конфігурації:\n" + E.Message() + "\n\nЗапуск неможливий.", "ПОМИЛКА");
    return false;
  }
  try {
    Connection.Connect();
  } catch (const Exception& E) {
    ShowStartError("Не вдалося з’єднатися з сервером бази даних\n" + E.Message(), "Помилка реєстрації");
    return false;
  }
  return true;
}

void ShowStartError(const std::string& Text, const std::string& Caption) {
  const std::string Program =
      QCoreApplication::instance() ? QCoreApplication::applicationName().toStdString() : std::string("Krovel");
  std::fprintf(stderr, "%s: %s: %s\n", Program.c_str(), Caption.c_str(), DisplayText(Text).c_str());
  std::fflush(stderr);
  ShowError(Text, Caption);
}

std::string StartErrorText(const std::exception& E) {
  const auto* DB = dynamic_cast<const EDatabaseError*>(&E);
  // Any other exception, and any database error with another code, keeps its own what() text.
  if (!DB || DB->ErrorCode != KNoSuchTable) return E.what();
  return "У базі даних бракує таблиць Krovel: схему бази даних не завантажено.\n"
         "Завантажте в базу даних схему з файлу db/schema.sql і запустіть програму знову.\n\n" +
         DB->Message();
}
