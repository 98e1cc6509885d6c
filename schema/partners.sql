-- Partner tables: care managers, doctors, facilities (with their delete log) and
-- consultants. They are shared by every base: iKyotenCd / iKyotenEb record the base that
-- inserted a row and take part in numbering new ids, never in reads, updates or deletes.
-- Each table is keyed by its id alone, so two computers that number a new partner at the
-- same moment cannot both store it. Whole-number kinds are INT or SMALLINT; dates are
-- DATETIME and read back as date fields.

CREATE TABLE CAREMANE (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    nIDNo INT NOT NULL,
    cName NVARCHAR(50),
    cNameKana NVARCHAR(50),
    iSisetsuCode INT,
    iJigyosyoCode INT,
    cYubinNo NVARCHAR(8),
    cAdress1 NVARCHAR(100),
    cAdress2 NVARCHAR(100),
    cAdressKana NVARCHAR(100),
    cTelNo NVARCHAR(20),
    cMobNo NVARCHAR(20),
    cFaxNo NVARCHAR(20),
    cMail NVARCHAR(255),
    tBirthday DATETIME,
    iSexKubun INT,
    iChusiFlg INT,
    cPcName NVARCHAR(50),
    tUpDateTime DATETIME,
    PRIMARY KEY (nIDNo)
);

-- DOCTOR: keyed by the text cIDno, the decimal digits of the doctor's number. The twelve
-- consent-document settings are whole numbers that the record holds in 16 bits.
CREATE TABLE DOCTOR (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    cAddress1 NVARCHAR(100),
    cAddress2 NVARCHAR(100),
    cAddressKana NVARCHAR(100),
    cCode NVARCHAR(20),
    cDaihyo NVARCHAR(50),
    cDaihyoKana NVARCHAR(50),
    cFaxNo NVARCHAR(20),
    cIDno NVARCHAR(10) NOT NULL,
    cKikan NVARCHAR(100),
    cKikanKana NVARCHAR(100),
    cMail1 NVARCHAR(255),
    cMail2 NVARCHAR(255),
    cMobNo NVARCHAR(20),
    cName NVARCHAR(50),
    cNameKana NVARCHAR(50),
    cTelNo NVARCHAR(20),
    cWeb NVARCHAR(255),
    cYubinNo NVARCHAR(8),
    cPcName NVARCHAR(50),
    tUpDateTime DATETIME,
    iSisetsuCode INT,
    iHandWritingFlg INT,
    iSyokaiDouiON INT,
    iSyokaiDouiMasTypeNo INT,
    iSyokaiDouiHariTypeNo INT,
    iSaiDouiON INT,
    iSaiDouiMasTypeNo INT,
    iSaiDouiHariTypeNo INT,
    iDouiiraiON INT,
    iDouiiraiMasTypeNo INT,
    iDouiiraiHariTypeNo INT,
    iDouiDispSejyutu INT,
    iDouiDispIshidata INT,
    iDouiDispRiyouNo INT,
    PRIMARY KEY (cIDno)
);

-- SISETSU: facilities, offices and medical institutions. cSisetsuType is text; the key
-- read compares it with a number when its condition is numeric.
CREATE TABLE SISETSU (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    cAddress1 NVARCHAR(100),
    cAddress2 NVARCHAR(100),
    cAddressKana NVARCHAR(100),
    cDaihyo NVARCHAR(50),
    cDaihyoKana NVARCHAR(50),
    cFaxNo NVARCHAR(20),
    cShamei1 NVARCHAR(100),
    cShamei2 NVARCHAR(100),
    cShameiKana1 NVARCHAR(100),
    cShameiKana2 NVARCHAR(100),
    cTelNo NVARCHAR(20),
    cYubinNo NVARCHAR(8),
    cSisetsuType NVARCHAR(20),
    nIDNo INT NOT NULL,
    nLat INT,
    nLon INT,
    cPcName NVARCHAR(50),
    tUpDateTime DATETIME,
    iKikanShubetsu SMALLINT,
    cDouiIrai NVARCHAR(255),
    cComment NVARCHAR(255),
    nColorCode INT,
    iColorIndex INT,
    cShamei1Ryaku NVARCHAR(50),
    iPaymentType INT,
    iTokubetsuTikiKasan INT,
    PRIMARY KEY (nIDNo)
);

-- One row per deleted facility: who deleted which id from which base, and when. Read by
-- no program; it has no key.
CREATE TABLE SISETSU_DELETE_LOG (
    nIDNo INT,
    iKyotenCd SMALLINT,
    iKyotenEb SMALLINT,
    cShamei1 NVARCHAR(100),
    deleteLoginID NVARCHAR(50),
    deleteDate DATETIME
);

CREATE TABLE SOUDAN (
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
    cNameKana NVARCHAR(50),
    cNameRyaku NVARCHAR(20),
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
    cTourokuNo NVARCHAR(20),
    tBirthday DATETIME,
    tKousinDay DATETIME,
    tNyusyaDay DATETIME,
    tRday DATETIME,
    tTourokuDay DATETIME,
    cPcName NVARCHAR(50),
    tUpDateTime DATETIME,
    iSisetsuCode INT,
    cKikan NVARCHAR(100),
    cKikanKana NVARCHAR(100),
    cEmployeeNumber NVARCHAR(20),
    iLookAllRiyousya INT,
    iWebLicense INT,
    iLookCharge INT,
    cMail1 NVARCHAR(255),
    PRIMARY KEY (nIDNo)
);
