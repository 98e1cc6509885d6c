-- Bases and their monthly closings (read only by the programs).

CREATE TABLE KYOTEN (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    cAreaName NVARCHAR(50),
    cKyotenName NVARCHAR(50),
    iUsedFlg INT,
    PRIMARY KEY (iKyotenCd, iKyotenEb)
);

-- A row means that the month's closing has been run for the base.
CREATE TABLE 月間実績管理 (
    iKyotenCd SMALLINT NOT NULL,
    iKyotenEb SMALLINT NOT NULL,
    締処理年月 INT NOT NULL,
    PRIMARY KEY (iKyotenCd, iKyotenEb, 締処理年月)
);
