-- Tables that the programs only join on by key; they get the columns their statements name.

-- Referrers: RIYOUSHA.nSyoukai = SYOUKAI.nIDNo (the general patient search joins it for
-- its stored condition only).
CREATE TABLE SYOUKAI (
    nIDNo INT NOT NULL,
    PRIMARY KEY (nIDNo)
);
