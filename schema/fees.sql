-- Fee tables of the map window's travel-fee total (read only by the programs).

-- Unit prices by period. The validity dates are "yyyy/mm/dd" texts.
CREATE TABLE 療養費単価 (
    cStartDate NVARCHAR(10) NOT NULL,
    cEndDate NVARCHAR(10) NOT NULL,
    iTankaKbn INT,
    nTankaCode INT,
    nTanka INT
);

-- Travel-fee distance bands by period: a band reaches up to nMaxLen metres (inclusive)
-- and starts above the limit of the band before it.
CREATE TABLE 往療費区分 (
    cStartDate NVARCHAR(10) NOT NULL,
    cEndDate NVARCHAR(10) NOT NULL,
    nMaxLen INT,
    nKingakuOuryou INT
);

-- Travel-fee bands without a period: nMinLen to nMaxLen metres, both inclusive. A row
-- with a Null in any of the three takes no part in a lookup.
CREATE TABLE OURYOUHI (
    nMinLen INT,
    nMaxLen INT,
    nKingakuOuryou INT
);
