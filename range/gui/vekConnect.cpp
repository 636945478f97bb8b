#include "vekConnect.h"

#include "keDialogs.h"
#include "keFileUtils.h"
#include "vekConfig.h"

bool ConnectFromConfig(TDBConnection& Connection, const std::string& ConfigFile) {
  if (!FileExistsAnsi(ConfigFile)) {
    ShowError("Файл конфігурації не знайдено:\n" + ConfigFile + "\n\nЗапуск неможливий.",
              "ПОМИЛКА");
    return false;
  }
  try {
    ReadDBConfig(ConfigFile, Connection);
  } catch (const EConfigDamaged& E) {
    ShowError(E.Message() + "\n\nЗапуск неможливий.", "ПОМИЛКА");
    return false;
  } catch (const EInOutError& E) {
    ShowError("Не вдалося прочитати файл конфігурації:\n" + E.Message() + "\n\nЗапуск неможливий.", "ПОМИЛКА");
    return false;
  }
  try {
    Connection.Connect();
  } catch (const Exception& E) {
    ShowError("Не вдалося з’єднатися з сервером бази даних\n" + E.Message(), "Помилка реєстрації");
    return false;
  }
  return true;
}
