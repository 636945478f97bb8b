-- Demonstration data of the range program (scripts/demo loads it after
-- db/schema.sql): one unit with one sub-unit of five shooters and their
-- commander, a head of shooting, an operator, a locality and the purposes
-- of the simulated targets. The two exercises and the report template are
-- files beside this one; scripts/demo stores them.
SET NAMES utf8 COLLATE utf8_general_ci;

INSERT INTO `Unit` (`idUnit`, `idBranch`, `Name`) VALUES (1, 1, 'В/ч А1234');
INSERT INTO `SubUnit` (`idSubUnit`, `idUnit`, `idSubUnitType`, `Name`) VALUES (1, 1, 1, '1 механізований взвод');

INSERT INTO `Rank` (`idRank`, `Name`, `BranchType`) VALUES
  (1, 'солдат', 1), (2, 'старший солдат', 1), (3, 'сержант', 1), (4, 'лейтенант', 1);

INSERT INTO `Soldier` (`idSoldier`, `idRank`, `JobTitle`, `FirstName`, `MiddleName`, `LastName`) VALUES
  (1, 4, 'командир взводу', 'Андрій', 'Миколайович', 'Гончаренко'),
  (2, 3, 'командир відділення', 'Богдан', 'Іванович', 'Литвин'),
  (3, 2, 'кулеметник', 'Василь', 'Петрович', 'Савчук'),
  (4, 1, 'стрілець', 'Григорій', 'Олегович', 'Мельник'),
  (5, 1, 'снайпер', 'Дмитро', 'Степанович', 'Кравець'),
  (6, 1, 'стрілець', 'Євген', 'Тарасович', 'Бондар');

INSERT INTO `Staff` (`idStaff`, `idSoldier`, `idSubUnit`, `idWeaponType`, `WeaponModel`, `Seq`) VALUES
  (1, 1, 1, 'P', 'ПМ', 0),
  (2, 2, 1, 'A', 'АК-74', 1),
  (3, 3, 1, 'M', 'РПК-74', 2),
  (4, 4, 1, 'A', 'АК-74', 3),
  (5, 5, 1, 'S', 'СВД', 4),
  (6, 6, 1, 'A', 'АКМ', 5);
INSERT INTO `Commander` (`idStaff`) VALUES (1);

INSERT INTO `HeadShooting` (`Name`) VALUES ('майор Ковальчук О.П.');
INSERT INTO `Operator` (`Name`) VALUES ('сержант Руденко І.В.');
INSERT INTO `Locality` (`Name`, `NameEN`, `Latitude`, `Longitude`) VALUES ('Житомир', 'Zhytomyr', 50.2547, 28.6587);

-- The simulated targets 1..10 stand on the ground.
INSERT INTO `TargetPurpose` (`TargetID`, `Purpose`) VALUES
  (1, 'G'), (2, 'G'), (3, 'G'), (4, 'G'), (5, 'G'), (6, 'G'), (7, 'G'), (8, 'G'), (9, 'G'), (10, 'G');
