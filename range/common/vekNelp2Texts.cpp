/*
 * Holds the texts of protocol values as arrays indexed by enum ordinal or flag bit, and turns flag
 * bytes and heater rates into text. Each conversion clears or overwrites Text first. Every rate
 * lookup passes ValidRate before indexing, so a rate cast from an out-of-range integer never
 * reaches the arrays.
 */
#include "vekNelp2Texts.h"

#include "keStrUtils.h"

// --- Texts ---

const std::array<std::string_view, 6> NelpTargetTypeTexts = {
    "невідома Ціль (пакет не доставлений)",
    "мішень з нахиляючим механізмом",
    "мішень з повертаючим механізмом",
    "мішень з ліфтовим механізмом",
    "возик для переміщення мішеней",
    "платформа для підняття групи мішеней",
};

const std::array<std::string_view, 12> NelpTargetKindTexts = {
    "unknown",
    "мішень",
    "легка мішень",
    "тяжка мішень",
    "поворотна мішень",
    "легка поворотна мішень",
    "тяжка поворотна мішень",
    "ліфтова мішень",
    "тяжка ліфтова мішень",
    "возик",
    "тяжкий возик",
    "платформа",
};

const std::array<std::string_view, 5> NelpHeaterRateNames = {"auto", "low", "normal", "high",
                                                             "highest"};

const std::array<std::string_view, 5> NelpHeaterRateTexts = {
    "auto", "25% - низький", "50% - середній", "75% - високий", "100% - найвищий",
};

// Indexed by TNelpHeaterRate; auto has the same factor as low.
const std::array<float, 5> NelpHeaterRateFactors = {0.25f, 0.25f, 0.5f, 0.75f, 1.0f};

const std::array<std::string_view, 8> NelpErrorTexts = {
    "перевантаження двигуна",
    "висока вологість",
    "висока температура",
    "батарея розряджена",
    "батарея несправна (необхідна заміна)",
    "помилка датчика положення",
    "помилка датчика ураження",
    "помилка підсвічування",
};

const std::array<std::string_view, 7> NelpImitationTexts = {
    "ліхтар",
    "імітація гранати",
    "імітація кулемету",
    "інфра-червоний",
    "теплове підсвічування",
    "звукова імітація",
    "пірозапал",
};

const std::array<std::string_view, 7> NelpImitationShortTexts = {
    "ліхтар", "граната", "кулемет", "IR", "тепло", "звук", "пірозапал",
};

namespace {

bool ValidRate(TNelpHeaterRate Rate) { return Rate >= irhrAuto && Rate <= irhrHighest; }

}  // namespace

void ErrorsToText(std::string& Text, uint8_t Flags, bool ShowNoError) {
  Text.clear();
  // This is tested before the bits, so the all-ones byte reads as a failed transfer rather than as
  // eight errors.
  if (Flags == 255) {
    Text = "помилка передачі";
    return;
  }
  for (int Bit = 0; Bit < 8; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    if (!Text.empty()) Text += ", ";
    Text += NelpErrorTexts[Bit];
  }
  if (Text.empty() && ShowNoError) Text = "немає помилки";
}

void ImitationToText(std::string& Text, uint8_t Flags) {
  Text.clear();
  if (Flags == 0) {
    Text = "вимкнено";
    return;
  }
  // Bit 7 has no text and is skipped, so a byte of only 0x80 yields an empty Text.
  for (int Bit = 0; Bit < 7; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    if (!Text.empty()) Text += " + ";
    Text += NelpImitationTexts[Bit];
  }
}

void ImitationToShortText(std::string& Text, uint8_t Flags) {
  Text.clear();
  if (Flags == 0) {
    Text = "вимкнено";
    return;
  }
  for (int Bit = 0; Bit < 7; ++Bit) {
    if (!(Flags & (1u << Bit))) continue;
    // Short texts of bits 0 to 3 are joined with a bare "+", and later ones with " + ": bits 0 and
    // 2 give "ліхтар+кулемет", while bits 1 and 4 give "граната + тепло".
    if (!Text.empty()) Text += Bit <= 3 ? "+" : " + ";
    Text += NelpImitationShortTexts[Bit];
  }
}

float HeaterRateFactor(TNelpHeaterRate Rate) {
  // An invalid rate falls back to auto's factor, 0.25.
  return NelpHeaterRateFactors[ValidRate(Rate) ? Rate : irhrAuto];
}

void HeaterRateToStr(std::string& Text, TNelpHeaterRate Rate) {
  Text = ValidRate(Rate) ? std::string(NelpHeaterRateNames[Rate]) : std::string();
}

void HeaterRateToText(std::string& Text, TNelpHeaterRate Rate) {
  Text = ValidRate(Rate) ? std::string(NelpHeaterRateTexts[Rate]) : std::string();
}

TNelpHeaterRate StrToHeaterRate(const std::string& Text) {
  // Auto is not searched, so "auto", an empty text and every unknown text all give irhrLow.
  for (TNelpHeaterRate R : {irhrLow, irhrNormal, irhrHigh, irhrHighest})
    if (SameTextBufAnsi(Text.data(), NelpHeaterRateNames[R].data(), static_cast<int32_t>(Text.size()),
                        static_cast<int32_t>(NelpHeaterRateNames[R].size())))
      return R;
  return irhrLow;
}
