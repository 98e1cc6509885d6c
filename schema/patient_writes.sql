-- Tables that the patient writes reach besides RIYOUSHA: the rows removed with a patient,
-- the patient delete log, and the central database's person-code counter and site list.
-- Of the dependent tables only the keys are used here; their other columns belong to the
-- programs that fill them.

-- Consent-request records of a patient.
CREATE TABLE RIYOUSHA_DOUI_REC (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    nIDNo INT NOT NULL,
    nRecNo INT NOT NULL DEFAULT 0,
    tRecDay DATETIME,
    cBikou NVARCHAR(255),
    PRIMARY KEY (iKyotenCd, iKyotenEb, nIDNo, nRecNo)
);

-- Standard visit plans of a patient.
CREATE TABLE STANDARD (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    nIDRiyoushaNo INT NOT NULL,
    iYoubi SMALLINT NOT NULL DEFAULT 0,
    nTantou INT,
    cJikan NVARCHAR(10),
    PRIMARY KEY (iKyotenCd, iKyotenEb, nIDRiyoushaNo, iYoubi)
);

-- Free-form charge lines of a patient.
CREATE TABLE RIYOUSHA_JIYUU_MEISAI (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    nKanjaCd INT NOT NULL,
    nMeisaiNo INT NOT NULL DEFAULT 0,
    cMeisai NVARCHAR(100),
    nKingaku INT,
    PRIMARY KEY (iKyotenCd, iKyotenEb, nKanjaCd, nMeisaiNo)
);

-- Bank accounts of a patient for direct debit.
CREATE TABLE KANJA_KOUZA (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    iKanjaID INT NOT NULL,
    cKinName NVARCHAR(50),
    cKozaNo NVARCHAR(20),
    cKozaName NVARCHAR(100),
    PRIMARY KEY (iKyotenCd, iKyotenEb, iKanjaID)
);

-- One row per patient delete: the base and the deleted patient's id, name and treatment
-- kind as the caller's record held them, who deleted it (the login id) and when (the
-- server's clock).
CREATE TABLE RIYOUSHA_DELETE_LOG (
    iKyotenCd SMALLINT,
    iKyotenEb SMALLINT,
    nIDNo INT,
    cName NVARCHAR(50),
    iSejutsuKubun INT,
    deleteLoginID NVARCHAR(50),
    deleteDate DATETIME
);

-- Central database: the person-code counter, one row per two-digit year. iMaxNumber is the
-- year times 10000000 plus the last running number given out; iHaitaFlg 1 while a computer
-- is drawing a code.
CREATE TABLE ACCNUMBER (
    iHaitaFlg INT NOT NULL DEFAULT 0,
    iMaxNumber INT NOT NULL
);

-- Central database: the site databases that the same-person check of a new patient
-- searches (iUseFlg 1). cDBconnection names the database from the base's connection
-- (RIYOUSHA is reached as <cDBconnection>.dbo.RIYOUSHA); cDBname is shown to the user.
CREATE TABLE ALLDB (
    nIDNo INT NOT NULL PRIMARY KEY,
    cDBconnection NVARCHAR(128),
    cDBname NVARCHAR(100),
    iUseFlg INT NOT NULL DEFAULT 0
);

-- The same-person check of a new patient looks for its name, sex and birthday in this base
-- and in each site database, at every insert: the birthday picks the few candidates instead
-- of a pass over every patient. (A plain column, so that any handle may write the table.)
CREATE INDEX IX_RIYOUSHA_BIRTHDAY ON RIYOUSHA (tBirthday);
