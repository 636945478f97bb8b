/*
 * Defines the constant tables declared in vekTypes.h and the three branch sets that assign each
 * rank to the branches that use it. The branch, weapon-type, time-of-day, stop and mark tables
 * keep each row at the ordinal of its enumeration member, so an enum value indexes its row
 * directly. The sub-unit type and rank tables are addressed instead by row number counted from 1.
 * Each array's size is fixed in its declaration. Listing more rows than that size fails to
 * compile, and listing fewer leaves value-initialized rows with ordinal 0 and empty names.
 */
#include "vekTypes.h"

namespace {

// Every branch but the naval forces and the national police (3579).
constexpr TVekBranchSet ArmyBranches =
    VekSetOf(brGroundForces, brAirForces, brSpecialOperationsForces, brAssaultForces,
             brTerritorialDefenseForces, brOtherArmedForces, brBorderGuard, brNationalGuard,
             brSecurityService, brOtherStateAuthority);
// brNavalForces has ordinal 2, so its set is bit 2, value 4; the navy group of RankTable uses it.
constexpr TVekBranchSet NavyBranches = VekSetOf(brNavalForces);
// brNationalPolice has ordinal 9, so this set is 1 << 9 = 512, used by the police group of
// RankTable.
constexpr TVekBranchSet PoliceBranches = VekSetOf(brNationalPolice);

// Pins the masks to the current ordinals: ArmyBranches is bits 0, 1, 3 to 8, 10 and 11, so
// 1+2+8+16+32+64+128+256+1024+2048 = 3579. The three sets are disjoint and sum to 4095, all 12
// branch bits, so every branch falls in exactly one rank group. Renumbering TVekBranch or editing
// a set stops the build here rather than moving ranks between branches unnoticed.
static_assert(ArmyBranches == 3579 && NavyBranches == 4 && PoliceBranches == 512);

}  // namespace

// Row i describes branch i, so BranchTable[brNationalPolice] is the police row; the rows must stay
// in enum order for that indexing to hold. All twelve letters are distinct here, so one letter
// names one branch.
const std::array<TVekBrachSubUnitInfo, 12> BranchTable = {{
    {brGroundForces, 'G', "Сухопутні війська"},
    {brAirForces, 'A', "Повітряні Сили"},
    {brNavalForces, 'N', "Військово-Морські Сили"},
    {brSpecialOperationsForces, 'O', "Сили спеціальних операцій"},
    {brAssaultForces, 'L', "Десантно-штурмові війська"},
    {brTerritorialDefenseForces, 'T', "Сили територіальної оборони"},
    {brOtherArmedForces, 'X', "Інші підрозділи ЗСУ"},
    {brBorderGuard, 'B', "Державна прикордонна служба"},
    {brNationalGuard, 'I', "Національна Гвардія"},
    {brNationalPolice, 'P', "Національна Поліція"},
    {brSecurityService, 'S', "Служба безпеки України"},
    {brOtherStateAuthority, 'E', "Інші державні органи"},
}};

// Rows run branch by branch in TVekBranch order, and the trailing numbers are the ids (row + 1);
// inserting a row renumbers every later id. Letters repeat across branches: 'A' occurs in ids 5,
// 9, 16 and 31, so a letter identifies a row only together with its branch. Branches with a single
// type reuse their branch letter and name (id 20, 'O'). The security service row that repeats the
// branch name is 'U', not the branch letter 'S', which here belongs to id 41.
const std::array<TVekBrachSubUnitInfo, 42> SubUnitTypeTable = {{
    {brGroundForces, 'M', "Механізовані війська"},                                 // 1
    {brGroundForces, 'T', "Танкові війська"},                                      // 2
    {brGroundForces, 'I', "Гірська піхота"},                                       // 3
    {brGroundForces, 'R', "Ракетні війська та артилерія"},                         // 4
    {brGroundForces, 'A', "Армійська авіація"},                                    // 5
    {brGroundForces, 'S', "Війська спеціального призначення"},                     // 6
    {brGroundForces, 'D', "Війська протиповітряної оборони"},                      // 7
    {brAirForces, 'B', "Бомбардувальна авіація"},                                  // 8
    {brAirForces, 'A', "Штурмова авіація"},                                        // 9
    {brAirForces, 'F', "Винищувальна авіація"},                                    // 10
    {brAirForces, 'N', "Розвідувальна авіація"},                                   // 11
    {brAirForces, 'T', "Військово-транспортна авіація"},                           // 12
    {brAirForces, 'D', "Протипорвітряна оборона"},                                 // 13
    {brNavalForces, 'N', "Надводні сили"},                                         // 14
    {brNavalForces, 'U', "Підводні сили"},                                         // 15
    {brNavalForces, 'A', "Морська авіація"},                                       // 16
    {brNavalForces, 'C', "Війська берегової оборони"},                             // 17
    {brNavalForces, 'I', "Морська піхота"},                                        // 18
    {brNavalForces, 'R', "Берегові ракетно-артилерійські війська"},                // 19
    {brSpecialOperationsForces, 'O', "Сили спеціальних операцій"},                 // 20
    {brAssaultForces, 'L', "Десантно-штурмові війська"},                           // 21
    {brTerritorialDefenseForces, 'T', "Сили територіальної оборони"},              // 22
    {brOtherArmedForces, 'X', "Інші підрозділи ЗСУ"},                              // 23
    {brBorderGuard, 'B', "Державна прикордонна служба"},                           // 24
    {brNationalGuard, 'I', "Оперативні (патрульні) підрозділи"},                   // 25
    {brNationalGuard, 'P', "Підрозділи охорони громадського порядку"},             // 26
    {brNationalGuard, 'C', "Конвойні підрозділи"},                                 // 27
    {brNationalGuard, 'M', "Змішані підрозділи"},                                  // 28
    {brNationalGuard, 'E', "Підрозділи охорони особливо важливих об'єктів"},       // 29
    {brNationalGuard, 'D', "Підрозділи охорони дипломатичних представництв"},      // 30
    {brNationalGuard, 'A', "Авіація"},                                             // 31
    {brNationalGuard, 'S', "Підрозділи спеціального призначення"},                 // 32
    {brNationalGuard, 'N', "Спеціальна розвідка"},                                 // 33
    {brNationalPolice, 'K', "Кримінальна поліція"},                                // 34
    {brNationalPolice, 'P', "Патрульна поліція"},                                  // 35
    {brNationalPolice, 'I', "Органи досудового розслідування"},                    // 36
    {brNationalPolice, 'G', "Поліція охорони"},                                    // 37
    {brNationalPolice, 'S', "Спеціальна поліція"},                                 // 38
    {brNationalPolice, 'E', "Поліція особливого призначення"},                     // 39
    {brSecurityService, 'U', "Служба безпеки України"},                            // 40
    {brSecurityService, 'S', "Центр спеціальних операцій"},                        // 41
    {brOtherStateAuthority, 'E', "Інші державні органи"},                          // 42
}};

// Three groups, each ordered from lowest to highest rank: ids 1-22 for ArmyBranches, 23-44 for the
// navy and 45-58 for the police. "лейтенант" is both id 13 and id 35, so a rank matched by name
// needs VekSetHas(Row.Branches, Branch) to pick the right row. Code does not identify a rank: five
// army rows share "OR-9" and differ only by Level. Every rcPrivate row has rlUndefined, and police
// rows have an empty Code.
const std::array<TVekRankInfo, 58> RankTable = {{
    // 1-22: every branch but the naval forces and the national police.
    {ArmyBranches, "рекрут", "OR-1", rcPrivate, rlUndefined},
    {ArmyBranches, "солдат", "OR-2", rcPrivate, rlUndefined},
    {ArmyBranches, "старший солдат", "OR-3", rcPrivate, rlUndefined},
    {ArmyBranches, "молодший сержант", "OR-5", rcSergeant, rlJunior},
    {ArmyBranches, "сержант", "OR-6", rcSergeant, rlJunior},
    {ArmyBranches, "старший сержант", "OR-7", rcSergeant, rlMiddle},
    {ArmyBranches, "головний сержант", "OR-8", rcSergeant, rlMiddle},
    {ArmyBranches, "штаб-сержант", "OR-9", rcSergeant, rlMiddle},
    {ArmyBranches, "майстер-сержант", "OR-9", rcSergeant, rlSenior},
    {ArmyBranches, "старший майстер-сержант", "OR-9", rcSergeant, rlSenior},
    {ArmyBranches, "головний майстер-сержант", "OR-9", rcSergeant, rlSenior},
    {ArmyBranches, "молодший лейтенант", "OF-1a", rcOfficer, rlJunior},
    {ArmyBranches, "лейтенант", "OF-1a", rcOfficer, rlJunior},
    {ArmyBranches, "старший лейтенант", "OF-1b", rcOfficer, rlJunior},
    {ArmyBranches, "капітан", "OF-2", rcOfficer, rlJunior},
    {ArmyBranches, "майор", "OF-3", rcOfficer, rlMiddle},
    {ArmyBranches, "підполковник", "OF-4", rcOfficer, rlMiddle},
    {ArmyBranches, "полковник", "OF-5", rcOfficer, rlMiddle},
    {ArmyBranches, "бригадний генерал", "OF-6", rcOfficer, rlSenior},
    {ArmyBranches, "генерал-майор", "OF-7", rcOfficer, rlSenior},
    {ArmyBranches, "генерал-лейтенант", "OF-8", rcOfficer, rlSenior},
    {ArmyBranches, "генерал", "OF-9", rcOfficer, rlSenior},
    // 23-44: the naval forces.
    {NavyBranches, "рекрут", "OR-1", rcPrivate, rlUndefined},
    {NavyBranches, "матрос", "OR-2", rcPrivate, rlUndefined},
    {NavyBranches, "старший матрос", "OR-3", rcPrivate, rlUndefined},
    {NavyBranches, "старшина 2 статті", "OR-5", rcSergeant, rlJunior},
    {NavyBranches, "старшина 1 статті", "OR-6", rcSergeant, rlJunior},
    {NavyBranches, "головний старшина", "OR-7", rcSergeant, rlMiddle},
    {NavyBranches, "головний корабельний старшина", "OR-8", rcSergeant, rlMiddle},
    {NavyBranches, "штаб-старшина", "OR-9", rcSergeant, rlMiddle},
    {NavyBranches, "майстер-старшина", "OR-9", rcSergeant, rlSenior},
    {NavyBranches, "старший майстер-старшина", "OR-9", rcSergeant, rlSenior},
    {NavyBranches, "головний майстер-старшина", "OR-9", rcSergeant, rlSenior},
    {NavyBranches, "молодший лейтенант", "OF-1a", rcOfficer, rlJunior},
    {NavyBranches, "лейтенант", "OF-1a", rcOfficer, rlJunior},
    {NavyBranches, "старший лейтенант", "OF-1b", rcOfficer, rlJunior},
    {NavyBranches, "капітан-лейтенант", "OF-2", rcOfficer, rlJunior},
    {NavyBranches, "капітан 3 рангу", "OF-3", rcOfficer, rlMiddle},
    {NavyBranches, "капітан 2 рангу", "OF-4", rcOfficer, rlMiddle},
    {NavyBranches, "капітан 1 рангу", "OF-5", rcOfficer, rlMiddle},
    {NavyBranches, "коммодор", "OF-6", rcOfficer, rlSenior},
    {NavyBranches, "контр-адмірал", "OF-7", rcOfficer, rlSenior},
    {NavyBranches, "віце-адмірал", "OF-8", rcOfficer, rlSenior},
    {NavyBranches, "адмірал", "OF-9", rcOfficer, rlSenior},
    // 45-58: the national police, without grade codes.
    {PoliceBranches, "Рядовий поліції", "", rcPrivate, rlUndefined},
    {PoliceBranches, "Капрал поліції", "", rcSergeant, rlJunior},
    {PoliceBranches, "Сержант поліції", "", rcSergeant, rlMiddle},
    {PoliceBranches, "Старший сержант поліції", "", rcSergeant, rlSenior},
    {PoliceBranches, "Молодший лейтенант поліції", "", rcOfficer, rlJunior},
    {PoliceBranches, "Лейтенант поліції", "", rcOfficer, rlJunior},
    {PoliceBranches, "Старший лейтенант поліції", "", rcOfficer, rlJunior},
    {PoliceBranches, "Капітан поліції", "", rcOfficer, rlJunior},
    {PoliceBranches, "Майор поліції", "", rcOfficer, rlMiddle},
    {PoliceBranches, "Підполковник поліції", "", rcOfficer, rlMiddle},
    {PoliceBranches, "Полковник поліції", "", rcOfficer, rlMiddle},
    {PoliceBranches, "Генерал поліції 3-го рангу", "", rcOfficer, rlSenior},
    {PoliceBranches, "Генерал поліції 2-го рангу", "", rcOfficer, rlSenior},
    {PoliceBranches, "Генерал поліції 1-го рангу", "", rcOfficer, rlSenior},
}};

// Indexed from 0; unlike the other tables, it has no enumeration or letter code beside it.
const std::array<std::string_view, 16> JobTitleTable = {
    "командир частини", "командир батальйону", "командир роти",   "командир взводу",
    "командир відділення", "інструктор",       "старший стрілець", "стрілець",
    "снайпер",          "кулеметник",          "гранатометник",   "розвідник",
    "сапер",            "старший механік",     "механік-водій",   "водій",
};

// Row i names TVekWeaponType i, and WeaponTypeIdents holds the matching letter at the same index:
// wtPistol, ordinal 4, is 'P' and "Пістолет". The 11 rows match VekWeaponTypeCount and the 11
// letters, so a new type has to be added to all three.
const std::array<std::string_view, 11> WeaponTypeNames = {
    "Автомат",           "Кулемет",         "Штурмова гвинтівка", "Снайперська гвинтівка",
    "Пістолет",          "Пістолет-кулемет", "Помпова рушниця",   "Травматична зброя",
    "Артилерійська гармата", "Танкова гармата", "Бойовий модуль",
};

// Rows are grouped by type in ordinal order; the range comments count from 1, and the group sizes
// 16, 15, 10, 31, 13, 3, 5, 5, 12, 8 and 7 add up to 125. Only the type field ties a row to its
// group, so a model added inside a group shifts the numbers of every later row. "Grot C16" and
// "Anzio Mag-Fed Rifle" each appear under two types, so a name alone does not select one row.
const std::array<TVekWeaponInfo, 125> WeaponModelTable = {{
    // 1-16
    {wtAutomat, "FN FAL"}, {wtAutomat, "FN FNC"}, {wtAutomat, "SCAR-L"}, {wtAutomat, "F2000"},
    {wtAutomat, "Grot C16"}, {wtAutomat, "Colt C8"}, {wtAutomat, "CZ 805"}, {wtAutomat, "Форт-221"},
    {wtAutomat, "Форт-224"}, {wtAutomat, "Вулкан"}, {wtAutomat, "АК-12"}, {wtAutomat, "АК-ТК"},
    {wtAutomat, "АКС-74"}, {wtAutomat, "АК-74"}, {wtAutomat, "АКМ"}, {wtAutomat, "CZ SA Vz.58"},
    // 17-31
    {wtMachineGun, "Форт-401"}, {wtMachineGun, "M249"}, {wtMachineGun, "M240"},
    {wtMachineGun, "M134"}, {wtMachineGun, "MG5"}, {wtMachineGun, "MG-3"}, {wtMachineGun, "ДП"},
    {wtMachineGun, "РПК"}, {wtMachineGun, "РПК-74"}, {wtMachineGun, "РПД"},
    {wtMachineGun, "FN Minimi"}, {wtMachineGun, "MG-1M"}, {wtMachineGun, "Браунінг М2"},
    {wtMachineGun, "КТ-12,7"}, {wtMachineGun, "Стоунер"},
    // 32-41
    {wtRifle, "M14"}, {wtRifle, "СКС"}, {wtRifle, "AR-15"}, {wtRifle, "Зброяр Z-15"},
    {wtRifle, "Diemaco C7"}, {wtRifle, "Grot C16"}, {wtRifle, "HK416 A8"}, {wtRifle, "FN F2000"},
    {wtRifle, "Bushmaster ACR"}, {wtRifle, "FN SCAR"},
    // 42-72
    {wtSniperRifle, "UAR-10"}, {wtSniperRifle, "UBR-008"}, {wtSniperRifle, "Зброяр Z-008"},
    {wtSniperRifle, "Зброяр Z-10"}, {wtSniperRifle, "Форт-301"}, {wtSniperRifle, "APR308"},
    {wtSniperRifle, "SRS-A1"}, {wtSniperRifle, "VPR-308/338"}, {wtSniperRifle, "LRT-3"},
    {wtSniperRifle, "Barrett M82"}, {wtSniperRifle, "Barrett М107"},
    {wtSniperRifle, "Barrett AG-90"}, {wtSniperRifle, "Barrett MRAD"}, {wtSniperRifle, "Falcon"},
    {wtSniperRifle, "Snipex T-Rex/Alligator"}, {wtSniperRifle, "IST Істіглал"},
    {wtSniperRifle, "Mechem NTW-20"}, {wtSniperRifle, "Steyr IWS 2000"},
    {wtSniperRifle, "Truvelo SR"}, {wtSniperRifle, "SSK Industries .950 JDJ"},
    {wtSniperRifle, "Anzio Mag-Fed Rifle"}, {wtSniperRifle, "Sako TRG"},
    {wtSniperRifle, "HS Precision Pro 2000 HTR"}, {wtSniperRifle, "Savage-110"},
    {wtSniperRifle, "Desertech SRS"}, {wtSniperRifle, "Surgeon PSR"},
    {wtSniperRifle, "PGW LRT-3"}, {wtSniperRifle, "Accuracy International AS50"},
    {wtSniperRifle, "McMillan TAC 50"}, {wtSniperRifle, "Cheytac M200 Intervention"},
    {wtSniperRifle, "WKW Wilk"},
    // 73-85
    {wtPistol, "Glock 19"}, {wtPistol, "Glock 17"}, {wtPistol, "Beretta M9"},
    {wtPistol, "Jericho 941"}, {wtPistol, "Sarsilmaz SAR 9"}, {wtPistol, "Форт-12"},
    {wtPistol, "Форт-14"}, {wtPistol, "Форт-17"}, {wtPistol, "ТТ"}, {wtPistol, "ПМ"},
    {wtPistol, "ПБ"}, {wtPistol, "АПСБ"}, {wtPistol, "МСП"},
    // 86-88
    {wtSubmachineGun, "MP-5"}, {wtSubmachineGun, "vz. 61 Скорпіон"}, {wtSubmachineGun, "SMG-15"},
    // 89-93
    {wtPumpShotgun, "Форт-500"}, {wtPumpShotgun, "Mossberg 500"}, {wtPumpShotgun, "Kral AV PA"},
    {wtPumpShotgun, "Maverick 88 Combo"}, {wtPumpShotgun, "SAFARI ПН-001"},
    // 94-98
    {wtTraumatic, "Anzio Mag-Fed Rifle"}, {wtTraumatic, "Чайка Mod.12"},
    {wtTraumatic, "Crosman Fire NP"}, {wtTraumatic, "Crosman Vantage NP"},
    {wtTraumatic, "Magtech N2 Extreme 1300"},
    // 99-110
    {wtArtillery, "МТ-12"}, {wtArtillery, "Гіацинт-Б"}, {wtArtillery, "Піон"},
    {wtArtillery, "САУ Краб"}, {wtArtillery, "САУ Ceasar"}, {wtArtillery, "М777"},
    {wtArtillery, "М114"}, {wtArtillery, "FH70"}, {wtArtillery, "TRF1"},
    {wtArtillery, "L118/L119/М119"}, {wtArtillery, "М101"}, {wtArtillery, "М109А3"},
    // 111-118
    {wtTankGun, "Т-64"}, {wtTankGun, "Т-72"}, {wtTankGun, "Т-80"}, {wtTankGun, "Т-90"},
    {wtTankGun, "БМ Оплот"}, {wtTankGun, "Challenger 2"}, {wtTankGun, "Leopard 2"},
    {wtTankGun, "M1 Abrams"},
    // 119-125
    {wtRCWS, "БМ Десна"}, {wtRCWS, "ПБМ Іва"}, {wtRCWS, "БМ-3М Штурм-М"}, {wtRCWS, "БМ Шквал-А"},
    {wtRCWS, "БМ БПУ-12,7"}, {wtRCWS, "БМ Вій"}, {wtRCWS, "БМ Амулет"},
}};

// Index 0 is todDay and 1 is todNight; TimeOfDayAdverbs holds the adverb form at the same index.
const std::array<std::string_view, 2> TimeOfDayNames = {"день", "ніч"};
// Must stay index-aligned with TimeOfDayNames.
const std::array<std::string_view, 2> TimeOfDayAdverbs = {"вдень", "вночі"};

// Indexed by TVekExerciseStopOn and aligned with StopOnIdents: esoHitAll, ordinal 2, is 'H' and
// "hitall". These are lower-case ASCII words, not UTF-8 display names.
const std::array<std::string_view, 4> StopOnNames = {"timeout", "downall", "hitall", "carstop"};

// Indexed by TVekRatingMark and paired by index with RatingMarkTexts: rmMiddle, ordinal 2, is
// "MID".
const std::array<std::string_view, 4> RatingMarkIdents = {"BAD", "LOW", "MID", "HIGH"};
// Display texts from rmBad to rmHigh, at the same indices as RatingMarkIdents.
const std::array<std::string_view, 4> RatingMarkTexts = {"не задовільно", "задовільно", "добре",
                                                         "відмінно"};
