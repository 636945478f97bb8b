// vekNelp2Texts: the texts that the windows show for the target control
// protocol's values, with the heater-rate vocabulary and its power factors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vekNelp2Types.h"

// Long descriptions of the device types.
extern const std::array<std::string_view, 6> NelpTargetTypeTexts;
// Names of the device kinds.
extern const std::array<std::string_view, 12> NelpTargetKindTexts;
// Heater rates: names in documents, display texts, power factors.
extern const std::array<std::string_view, 5> NelpHeaterRateNames;
extern const std::array<std::string_view, 5> NelpHeaterRateTexts;
extern const std::array<float, 5> NelpHeaterRateFactors;
// Texts of the error flag bits 0 to 7 of a status answer.
extern const std::array<std::string_view, 8> NelpErrorTexts;
// Long and short texts of the imitation flag bits 0 to 6.
extern const std::array<std::string_view, 7> NelpImitationTexts;
extern const std::array<std::string_view, 7> NelpImitationShortTexts;

// The texts of the set error flags joined by ", "; 255 means the answer did
// not arrive; no flag gives "немає помилки" when ShowNoError, else nothing.
void ErrorsToText(std::string& Text, uint8_t Flags, bool ShowNoError);
// The long texts of the set imitation flags joined by " + "; "вимкнено" for 0.
void ImitationToText(std::string& Text, uint8_t Flags);
// The short texts of the set imitation flags; "вимкнено" for 0.
void ImitationToShortText(std::string& Text, uint8_t Flags);
// The power factor of a heater rate.
float HeaterRateFactor(TNelpHeaterRate Rate);
// The name of a heater rate in documents.
void HeaterRateToStr(std::string& Text, TNelpHeaterRate Rate);
// The display text of a heater rate.
void HeaterRateToText(std::string& Text, TNelpHeaterRate Rate);
// The rate named "low", "normal", "high" or "highest" (ASCII letters in any
// case); irhrLow for every other text.
TNelpHeaterRate StrToHeaterRate(const std::string& Text);
