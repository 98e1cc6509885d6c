-- Application forms (SHINSEISYO) and staff (STAFF).

-- One row per printable form. Print types 0 and 1 are shared by all bases and stored
-- under base 0/0; other print types belong to one base. A row is found by its number
-- within its print type (and base), so that is the key: a second workstation adding the
-- same number fails instead of creating a duplicate.
CREATE TABLE SHINSEISYO (
    iKyotenCd INT NOT NULL,
    iKyotenEb INT NOT NULL,
    nIDNo INT NOT NULL,
    cFileName NVARCHAR(100),
    cDispName NVARCHAR(100),
    iSejutsuKubun INT,
    iHokenType INT,
    iDelFlg INT,
    iSinseiTP INT,
    iSoufushoTP INT,
    iDuplexFlg INT,
    iStateNo INT,
    iRiyouHokenKbn INT,
    tUpDateTime DATETIME,
    iPrintType INT NOT NULL,
    iKubun INT,
    iKanagawaStaffPrint INT,
    iJoseiFutanKiriage INT,
    iTekiyouStaff INT,
    PRIMARY KEY (iKyotenCd, iKyotenEb, iPrintType, nIDNo)
);
CREATE INDEX IX_SHINSEISYO_FILENAME ON SHINSEISYO (iPrintType, cFileName);
-- The application-form import looks a form up by its file name as the server compares
-- names (case, width and kana ignored), and for each line asks for the forms whose name
-- without "H22@" or without "R02@" is a given name. These indexes hold exactly what it
-- compares (REPLACE as the engine writes it, under the collation of the comparison), so
-- each line costs a few look-ups instead of passes over every form. They use the engine's
-- own function and collation: rows of this table are written through the engine, or on a
-- handle on which db::tsql::registerFunctions has been called.
CREATE INDEX IX_SHINSEISYO_BASE_NAME ON SHINSEISYO
    (iKyotenCd, iKyotenEb, iPrintType, cFileName COLLATE TSQL_CI);
CREATE INDEX IX_SHINSEISYO_NAME_H22 ON SHINSEISYO
    (tsql_replace(cFileName, 'H22@', '') COLLATE TSQL_CI);
CREATE INDEX IX_SHINSEISYO_NAME_R02 ON SHINSEISYO
    (tsql_replace(cFileName, 'R02@', '') COLLATE TSQL_CI);

-- Staff members of each base; the same staff number may exist in several bases.
CREATE TABLE STAFF (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    cAdress1 NVARCHAR(100),
    cAdress2 NVARCHAR(100),
    cFaxNo NVARCHAR(20),
    cKaiNo NVARCHAR(20),
    cKaiNo2 NVARCHAR(20),
    cKaiNo3 NVARCHAR(20),
    cMobNo NVARCHAR(20),
    cName NVARCHAR(50),
    cNameKana NVARCHAR(100),
    cNameRyaku NVARCHAR(50),
    cRken NVARCHAR(20),
    cRno NVARCHAR(20),
    cTelNo NVARCHAR(20),
    cYubinNo NVARCHAR(8),
    iChusiFlg INT,
    iSexKubun INT,
    iShikakuKubun INT,
    iSyokushuKubun INT,
    iYaku INT,
    nIDNo INT NOT NULL,
    cEmail NVARCHAR(100),
    iTecAbi SMALLINT,
    iSpeechAbi SMALLINT,
    cPhysical NVARCHAR(50),
    iClaimRate SMALLINT,
    cSikaku NVARCHAR(50),
    cTourokuNo NVARCHAR(20),
    cSmileCd NVARCHAR(20),
    tBirthday DATETIME,
    tKousinDay DATETIME,
    tNyusyaDay DATETIME,
    tKisanDay DATETIME,
    tRday DATETIME,
    tTourokuDay DATETIME,
    cPcName NVARCHAR(50),
    tUpDateTime DATETIME,
    cTourokuNo2 NVARCHAR(20),
    iVehicleType INT,
    cVehicleNumber NVARCHAR(20),
    cVehicleComment NVARCHAR(255),
    cEmployeeNumber NVARCHAR(20),
    iLookAllRiyousya INT,
    iWebLicense INT,
    iLookCharge INT,
    iStaffHokenTouroku SMALLINT,
    cShikaiNo NVARCHAR(20),
    cShikaiNo_Josei NVARCHAR(20),
    iContractType INT,
    nLat INT,
    nLon INT,
    cIninTourokuNo NVARCHAR(20),
    iIninTourokuChk INT,
    iKanriSekininFlg INT,
    PRIMARY KEY (iKyotenCd, iKyotenEb, nIDNo)
);

-- One row per staff delete: the base and the deleted member's number and name, who
-- deleted it (the login id) and when (the server's clock).
CREATE TABLE STAFF_DELETE_LOG (
    iKyotenCd SMALLINT,
    iKyotenEb SMALLINT,
    nIDNo INT,
    cName NVARCHAR(50),
    deleteLoginID NVARCHAR(50),
    deleteDate DATETIME
);
