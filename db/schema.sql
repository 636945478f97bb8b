-- The Krovel range database: every table and view that the range program,
-- the package manager and the console tool read and write, and the rows of the
-- reference tables Branch and SubUnitType.
--
-- Load it into a database of your own server, empty or loaded before, for
-- example one named Krovel:
--   mariadb -u root -p Krovel < db/schema.sql
-- (a new database first: mariadb -u root -p -e "CREATE DATABASE Krovel
-- CHARACTER SET utf8 COLLATE utf8_general_ci"). Loading it again over itself
-- changes no row but those of the two reference tables, which it brings up to
-- date, and replaces the views.
--
-- Conventions: InnoDB; character set utf8 with collation utf8_general_ci, so
-- texts compare without regard to letter case; keys named id + table name
-- are auto-increment integers; flags are 0/1; every NOT NULL column has a
-- default, since some programs insert rows that name only a few columns.
-- Texts of outside origin that are too long for their column are refused by
-- a server in strict mode (the default); they are never cut silently there.

SET NAMES utf8 COLLATE utf8_general_ci;

-- --- Sessions and results ---------------------------------------------------

-- One shooting session: one sub-unit shooting one exercise. HeaterLevel NULL
-- reads as 127; StartTime defaults to the date of the value 0.
CREATE TABLE IF NOT EXISTS `Session` (
  `idSession` INT NOT NULL AUTO_INCREMENT,
  `idSubUnitType` INT NOT NULL DEFAULT 0,
  `UnitName` VARCHAR(125) NOT NULL DEFAULT '',
  `SubUnitName` VARCHAR(125) NOT NULL DEFAULT '',
  `ExerciseCaption` VARCHAR(255) NOT NULL DEFAULT '',
  `StartTime` DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
  `LocalityName` VARCHAR(255) NOT NULL DEFAULT '',
  `ImitationFlags` TINYINT UNSIGNED NOT NULL DEFAULT 0,
  `HeaterLevel` TINYINT UNSIGNED NULL DEFAULT NULL,
  `DirectionsCount` INT NOT NULL DEFAULT 5,
  `StartTargetID` INT NOT NULL DEFAULT 1,
  `idCommanderRank` INT NOT NULL DEFAULT 0,
  `CommanderJobTitle` VARCHAR(255) NOT NULL DEFAULT '',
  `CommanderFirstName` VARCHAR(255) NOT NULL DEFAULT '',
  `CommanderMiddleName` VARCHAR(255) NOT NULL DEFAULT '',
  `CommanderLastName` VARCHAR(255) NOT NULL DEFAULT '',
  `HeadShootingName` VARCHAR(225) NOT NULL DEFAULT '',
  `OperatorName` VARCHAR(225) NOT NULL DEFAULT '',
  `ExpertMode` TINYINT(1) NOT NULL DEFAULT 0,
  `Completed` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`idSession`),
  KEY `StartTime` (`StartTime`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- One shooter's result in a session. idWeaponType is a weapon letter of
-- "AMRSPUOTCNW"; HitTagets (spelled so) is the hit list text, which a full
-- range makes longer than 255 characters (a quoted item of some 11
-- characters a target hit: a shooter's 25 targets numbered above 200 take
-- 300); Mark is 0..3.
CREATE TABLE IF NOT EXISTS `Result` (
  `idResult` INT NOT NULL AUTO_INCREMENT,
  `idSession` INT NOT NULL DEFAULT 0,
  `idRank` INT NOT NULL DEFAULT 0,
  `JobTitle` VARCHAR(255) NOT NULL DEFAULT '',
  `idWeaponType` CHAR(1) NOT NULL DEFAULT '',
  `WeaponModel` VARCHAR(255) NOT NULL DEFAULT '',
  `Seq` INT NOT NULL DEFAULT 0,
  `StartTime` DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00',
  `FirstName` VARCHAR(255) NOT NULL DEFAULT '',
  `MiddleName` VARCHAR(255) NOT NULL DEFAULT '',
  `LastName` VARCHAR(255) NOT NULL DEFAULT '',
  `HitTagets` TEXT NOT NULL DEFAULT '',
  `Mark` TINYINT NOT NULL DEFAULT 0,
  `AmmoCount` INT NOT NULL DEFAULT 0,
  `Comment` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`idResult`),
  KEY `idSession` (`idSession`, `Seq`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;
-- A database made with the column of 255 characters gets the wider one.
ALTER TABLE `Result` MODIFY `HitTagets` TEXT NOT NULL DEFAULT '';

-- --- Exercises and report templates -----------------------------------------

-- An exercise: its document whole (XML) and the header values the range
-- program filters by. TimesOfDay NULL means "*".
CREATE TABLE IF NOT EXISTS `Exercise` (
  `idExercise` INT NOT NULL AUTO_INCREMENT,
  `Caption` VARCHAR(125) NOT NULL DEFAULT '',
  `SubUnitTypes` VARCHAR(255) NOT NULL DEFAULT '*',
  `WeaponTypes` VARCHAR(255) NOT NULL DEFAULT '*',
  `TimesOfDay` VARCHAR(32) NULL DEFAULT NULL,
  `XML` MEDIUMTEXT NULL,
  PRIMARY KEY (`idExercise`),
  KEY `Caption` (`Caption`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- An HTML report template with the sub-unit types and weapons it serves.
CREATE TABLE IF NOT EXISTS `Template` (
  `idTemplate` INT NOT NULL AUTO_INCREMENT,
  `SubUnitTypeIdents` VARCHAR(255) NOT NULL DEFAULT '*',
  `WeaponIdents` VARCHAR(255) NOT NULL DEFAULT '*',
  `Value` MEDIUMTEXT NULL,
  PRIMARY KEY (`idTemplate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- --- Names the session set-up offers ------------------------------------------

-- Degrees, north and east positive; NameEN is the Latin transliteration.
CREATE TABLE IF NOT EXISTS `Locality` (
  `idLocality` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(255) NOT NULL DEFAULT '',
  `NameEN` VARCHAR(255) NOT NULL DEFAULT '',
  `Latitude` DOUBLE NOT NULL DEFAULT 0,
  `Longitude` DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (`idLocality`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

CREATE TABLE IF NOT EXISTS `HeadShooting` (
  `idHeadShooting` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(225) NOT NULL DEFAULT '',
  PRIMARY KEY (`idHeadShooting`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

CREATE TABLE IF NOT EXISTS `Operator` (
  `idOperator` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(225) NOT NULL DEFAULT '',
  PRIMARY KEY (`idOperator`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- --- Units, sub-units and their staff -----------------------------------------

-- A service branch; idBranch is the branch's ordinal plus 1. BranchType is
-- the rank system of the branch: 1 the ranks of the armed forces, 2 the
-- naval ranks, 3 the police ranks.
CREATE TABLE IF NOT EXISTS `Branch` (
  `idBranch` INT NOT NULL AUTO_INCREMENT,
  `Ident` CHAR(1) NOT NULL DEFAULT '',
  `Name` VARCHAR(125) NOT NULL DEFAULT '',
  `BranchType` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`idBranch`),
  UNIQUE KEY `Ident` (`Ident`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- A sub-unit type; idSubUnitType is the type's id 1..42. A type letter is
-- unique within its branch.
CREATE TABLE IF NOT EXISTS `SubUnitType` (
  `idSubUnitType` INT NOT NULL AUTO_INCREMENT,
  `idBranch` INT NOT NULL DEFAULT 0,
  `Ident` CHAR(1) NOT NULL DEFAULT '',
  `Name` VARCHAR(125) NOT NULL DEFAULT '',
  PRIMARY KEY (`idSubUnitType`),
  UNIQUE KEY `BranchIdent` (`idBranch`, `Ident`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

CREATE TABLE IF NOT EXISTS `Unit` (
  `idUnit` INT NOT NULL AUTO_INCREMENT,
  `idBranch` INT NOT NULL DEFAULT 0,
  `Name` VARCHAR(125) NOT NULL DEFAULT '',
  PRIMARY KEY (`idUnit`),
  KEY `BranchName` (`idBranch`, `Name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

CREATE TABLE IF NOT EXISTS `SubUnit` (
  `idSubUnit` INT NOT NULL AUTO_INCREMENT,
  `idUnit` INT NOT NULL DEFAULT 0,
  `idSubUnitType` INT NOT NULL DEFAULT 0,
  `Name` VARCHAR(125) NOT NULL DEFAULT '',
  PRIMARY KEY (`idSubUnit`),
  KEY `UnitName` (`idUnit`, `Name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- A rank name with the rank system (BranchType of Branch) it belongs to.
CREATE TABLE IF NOT EXISTS `Rank` (
  `idRank` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(255) NOT NULL DEFAULT '',
  `BranchType` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`idRank`),
  KEY `Name` (`Name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- A person.
CREATE TABLE IF NOT EXISTS `Soldier` (
  `idSoldier` INT NOT NULL AUTO_INCREMENT,
  `idRank` INT NOT NULL DEFAULT 0,
  `JobTitle` VARCHAR(255) NOT NULL DEFAULT '',
  `FirstName` VARCHAR(255) NOT NULL DEFAULT '',
  `MiddleName` VARCHAR(255) NOT NULL DEFAULT '',
  `LastName` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`idSoldier`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- A person's place in a sub-unit: weapon letter and model, and Seq, the
-- place in the firing order.
CREATE TABLE IF NOT EXISTS `Staff` (
  `idStaff` INT NOT NULL AUTO_INCREMENT,
  `idSoldier` INT NOT NULL DEFAULT 0,
  `idSubUnit` INT NOT NULL DEFAULT 0,
  `idWeaponType` CHAR(1) NOT NULL DEFAULT '',
  `WeaponModel` VARCHAR(255) NOT NULL DEFAULT '',
  `Seq` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`idStaff`),
  KEY `SubUnitSeq` (`idSubUnit`, `Seq`),
  KEY `idSoldier` (`idSoldier`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- The staff entries that command their sub-units.
CREATE TABLE IF NOT EXISTS `Commander` (
  `idStaff` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`idStaff`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- --- Range equipment ------------------------------------------------------------

-- The purpose of a target number: "G" on the ground, "C" on a target car.
CREATE TABLE IF NOT EXISTS `TargetPurpose` (
  `TargetID` TINYINT UNSIGNED NOT NULL DEFAULT 0,
  `Purpose` CHAR(1) NOT NULL DEFAULT 'G',
  PRIMARY KEY (`TargetID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- Two coupled target cars, one row per ordered pair.
CREATE TABLE IF NOT EXISTS `Link` (
  `TargetID1` TINYINT UNSIGNED NOT NULL DEFAULT 0,
  `TargetID2` TINYINT UNSIGNED NOT NULL DEFAULT 0,
  `Disconnected` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`TargetID1`, `TargetID2`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- --- Legacy tables, read by the console tool when exporting old results -----

CREATE TABLE IF NOT EXISTS `Post` (
  `idPost` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`idPost`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

CREATE TABLE IF NOT EXISTS `Weapon` (
  `idWepon` INT NOT NULL AUTO_INCREMENT,
  `Ident` CHAR(1) NOT NULL DEFAULT '',
  `Name` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`idWepon`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;

-- --- Reference rows ---------------------------------------------------------------

INSERT INTO `Branch` (`idBranch`, `Ident`, `Name`, `BranchType`) VALUES
  (1, 'G', 'Сухопутні війська', 1),
  (2, 'A', 'Повітряні Сили', 1),
  (3, 'N', 'Військово-Морські Сили', 2),
  (4, 'O', 'Сили спеціальних операцій', 1),
  (5, 'L', 'Десантно-штурмові війська', 1),
  (6, 'T', 'Сили територіальної оборони', 1),
  (7, 'X', 'Інші підрозділи ЗСУ', 1),
  (8, 'B', 'Державна прикордонна служба', 1),
  (9, 'I', 'Національна Гвардія', 1),
  (10, 'P', 'Національна Поліція', 3),
  (11, 'S', 'Служба безпеки України', 1),
  (12, 'E', 'Інші державні органи', 1)
  ON DUPLICATE KEY UPDATE `Ident` = VALUES(`Ident`), `Name` = VALUES(`Name`),
  `BranchType` = VALUES(`BranchType`);

INSERT INTO `SubUnitType` (`idSubUnitType`, `idBranch`, `Ident`, `Name`) VALUES
  (1, 1, 'M', 'Механізовані війська'),
  (2, 1, 'T', 'Танкові війська'),
  (3, 1, 'I', 'Гірська піхота'),
  (4, 1, 'R', 'Ракетні війська та артилерія'),
  (5, 1, 'A', 'Армійська авіація'),
  (6, 1, 'S', 'Війська спеціального призначення'),
  (7, 1, 'D', 'Війська протиповітряної оборони'),
  (8, 2, 'B', 'Бомбардувальна авіація'),
  (9, 2, 'A', 'Штурмова авіація'),
  (10, 2, 'F', 'Винищувальна авіація'),
  (11, 2, 'N', 'Розвідувальна авіація'),
  (12, 2, 'T', 'Військово-транспортна авіація'),
  (13, 2, 'D', 'Протипорвітряна оборона'),
  (14, 3, 'N', 'Надводні сили'),
  (15, 3, 'U', 'Підводні сили'),
  (16, 3, 'A', 'Морська авіація'),
  (17, 3, 'C', 'Війська берегової оборони'),
  (18, 3, 'I', 'Морська піхота'),
  (19, 3, 'R', 'Берегові ракетно-артилерійські війська'),
  (20, 4, 'O', 'Сили спеціальних операцій'),
  (21, 5, 'L', 'Десантно-штурмові війська'),
  (22, 6, 'T', 'Сили територіальної оборони'),
  (23, 7, 'X', 'Інші підрозділи ЗСУ'),
  (24, 8, 'B', 'Державна прикордонна служба'),
  (25, 9, 'I', 'Оперативні (патрульні) підрозділи'),
  (26, 9, 'P', 'Підрозділи охорони громадського порядку'),
  (27, 9, 'C', 'Конвойні підрозділи'),
  (28, 9, 'M', 'Змішані підрозділи'),
  (29, 9, 'E', 'Підрозділи охорони особливо важливих об''єктів'),
  (30, 9, 'D', 'Підрозділи охорони дипломатичних представництв'),
  (31, 9, 'A', 'Авіація'),
  (32, 9, 'S', 'Підрозділи спеціального призначення'),
  (33, 9, 'N', 'Спеціальна розвідка'),
  (34, 10, 'K', 'Кримінальна поліція'),
  (35, 10, 'P', 'Патрульна поліція'),
  (36, 10, 'I', 'Органи досудового розслідування'),
  (37, 10, 'G', 'Поліція охорони'),
  (38, 10, 'S', 'Спеціальна поліція'),
  (39, 10, 'E', 'Поліція особливого призначення'),
  (40, 11, 'U', 'Служба безпеки України'),
  (41, 11, 'S', 'Центр спеціальних операцій'),
  (42, 12, 'E', 'Інші державні органи')
  ON DUPLICATE KEY UPDATE `idBranch` = VALUES(`idBranch`), `Ident` = VALUES(`Ident`),
  `Name` = VALUES(`Name`);

-- --- Views ------------------------------------------------------------------------

-- Sub-unit types with their branch; ViewName is the type's name, followed by
-- the branch's name in parentheses where the two differ.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewSubUnitType` AS
SELECT
  t.`idSubUnitType`,
  t.`idBranch`,
  COALESCE(b.`BranchType`, 0) AS `BranchType`,
  COALESCE(b.`Ident`, '') AS `BranchIdent`,
  t.`Ident` AS `SubUnitTypeIdent`,
  IF(b.`Name` IS NULL OR b.`Name` = t.`Name`, t.`Name`, CONCAT(t.`Name`, ' (', b.`Name`, ')'))
    AS `ViewName`
FROM `SubUnitType` t
LEFT JOIN `Branch` b ON b.`idBranch` = t.`idBranch`
ORDER BY t.`idSubUnitType`;

CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewUnit` AS
SELECT u.`idUnit`, u.`Name` AS `ViewName`
FROM `Unit` u
ORDER BY u.`Name`, u.`idUnit`;

-- TypeIdent is the sub-unit type code of the staff document: the branch
-- letter alone when the branch has one type, else branch letter, ":" and
-- type letter.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewSubUnit` AS
SELECT
  s.`idSubUnit`,
  s.`Name` AS `SubUnitName`,
  s.`idUnit`,
  COALESCE(u.`Name`, '') AS `UnitName`,
  COALESCE(t.`Name`, '') AS `SubUnitTypeName`,
  COALESCE(b.`Name`, '') AS `BranchName`,
  CASE
    WHEN b.`idBranch` IS NULL THEN ''
    WHEN (SELECT COUNT(*) FROM `SubUnitType` x WHERE x.`idBranch` = t.`idBranch`) = 1 THEN b.`Ident`
    ELSE CONCAT(b.`Ident`, ':', t.`Ident`)
  END AS `TypeIdent`
FROM `SubUnit` s
LEFT JOIN `Unit` u ON u.`idUnit` = s.`idUnit`
LEFT JOIN `SubUnitType` t ON t.`idSubUnitType` = s.`idSubUnitType`
LEFT JOIN `Branch` b ON b.`idBranch` = t.`idBranch`
ORDER BY `UnitName`, `SubUnitName`, s.`idSubUnit`;

-- The commanders; idCommander is the commander's staff entry. ViewName is
-- rank, last, first and middle name.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewCommander` AS
SELECT
  c.`idStaff` AS `idCommander`,
  st.`idSubUnit`,
  CONCAT_WS(' ', NULLIF(r.`Name`, ''), NULLIF(so.`LastName`, ''), NULLIF(so.`FirstName`, ''),
            NULLIF(so.`MiddleName`, '')) AS `ViewName`,
  COALESCE(so.`idRank`, 0) AS `idRank`,
  COALESCE(r.`Name`, '') AS `RankName`,
  COALESCE(so.`JobTitle`, '') AS `JobTitle`,
  COALESCE(so.`FirstName`, '') AS `FirstName`,
  COALESCE(so.`MiddleName`, '') AS `MiddleName`,
  COALESCE(so.`LastName`, '') AS `LastName`
FROM `Commander` c
JOIN `Staff` st ON st.`idStaff` = c.`idStaff`
LEFT JOIN `Soldier` so ON so.`idSoldier` = st.`idSoldier`
LEFT JOIN `Rank` r ON r.`idRank` = so.`idRank`
ORDER BY st.`idSubUnit`, c.`idStaff`;

-- The soldiers of each sub-unit who are not its commanders, in staff order
-- (the firing order): the range program lists its shooters in this order.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewPrivateStaff` AS
SELECT
  st.`idStaff`,
  st.`idSubUnit`,
  so.`LastName`,
  so.`MiddleName`,
  so.`FirstName`,
  so.`JobTitle`,
  COALESCE(r.`Name`, '') AS `RankName`,
  st.`WeaponModel`,
  st.`idWeaponType`
FROM `Staff` st
JOIN `Soldier` so ON so.`idSoldier` = st.`idSoldier`
LEFT JOIN `Rank` r ON r.`idRank` = so.`idRank`
WHERE NOT EXISTS (SELECT 1 FROM `Commander` c WHERE c.`idStaff` = st.`idStaff`)
ORDER BY st.`idSubUnit`, st.`Seq`, st.`idStaff`;

-- The weapon letters in use among the shooters of each sub-unit.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewWeaponType` AS
SELECT DISTINCT p.`idSubUnit`, p.`idWeaponType`
FROM `ViewPrivateStaff` p
WHERE p.`idWeaponType` <> ''
ORDER BY p.`idSubUnit`, p.`idWeaponType`;

-- Sessions with the name of the commander's rank.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewSession` AS
SELECT
  s.`idSession`,
  s.`idSubUnitType`,
  s.`StartTime`,
  s.`Completed`,
  s.`UnitName`,
  s.`SubUnitName`,
  s.`ExerciseCaption`,
  s.`ImitationFlags`,
  s.`HeaterLevel`,
  s.`DirectionsCount`,
  s.`StartTargetID`,
  COALESCE(r.`Name`, '') AS `CommanderRank`,
  s.`CommanderJobTitle`,
  s.`CommanderFirstName`,
  s.`CommanderMiddleName`,
  s.`CommanderLastName`,
  s.`HeadShootingName`,
  s.`OperatorName`,
  s.`ExpertMode`
FROM `Session` s
LEFT JOIN `Rank` r ON r.`idRank` = s.`idCommanderRank`
ORDER BY s.`idSession`;

-- Results in firing order, with the rank's name, the shooter's display name
-- (last, first and middle name) and the name of the weapon letter.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `ViewResult` AS
SELECT
  r.`idResult`,
  r.`idSession`,
  r.`Seq`,
  r.`StartTime`,
  r.`JobTitle`,
  COALESCE(k.`Name`, '') AS `RankName`,
  r.`LastName`,
  r.`FirstName`,
  r.`MiddleName`,
  CONCAT_WS(' ', NULLIF(r.`LastName`, ''), NULLIF(r.`FirstName`, ''), NULLIF(r.`MiddleName`, ''))
    AS `ViewName`,
  r.`idWeaponType`,
  CASE r.`idWeaponType`
    WHEN 'A' THEN 'Автомат'
    WHEN 'M' THEN 'Кулемет'
    WHEN 'R' THEN 'Штурмова гвинтівка'
    WHEN 'S' THEN 'Снайперська гвинтівка'
    WHEN 'P' THEN 'Пістолет'
    WHEN 'U' THEN 'Пістолет-кулемет'
    WHEN 'O' THEN 'Помпова рушниця'
    WHEN 'T' THEN 'Травматична зброя'
    WHEN 'C' THEN 'Артилерійська гармата'
    WHEN 'N' THEN 'Танкова гармата'
    WHEN 'W' THEN 'Бойовий модуль'
    ELSE ''
  END AS `WeaponTypeName`,
  r.`WeaponModel`,
  r.`Mark`,
  r.`HitTagets`,
  r.`AmmoCount`,
  r.`Comment`
FROM `Result` r
LEFT JOIN `Rank` k ON k.`idRank` = r.`idRank`
ORDER BY r.`idSession`, r.`Seq`, r.`idResult`;
