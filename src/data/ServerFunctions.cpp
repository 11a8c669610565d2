/*
 * Returns one SQL script that defines the program's Access-style functions and operators on the
 * server; it can run again on a database that already holds them, since each function is created
 * or replaced and each operator is made only when to_regoperator finds none with that signature.
 * Order inside the script matters because a body written as RETURN ... is bound when it is
 * created: tolve_date comes before datepart, day, month, year and datevalue, val before
 * tolve_truth, and the like and comparison functions before the DO blocks that turn them into
 * operators.
 */
#include "data/ServerSchema.h"

// The Access-style functions of the embedded engine (SqlFunctions), written for the
// server with the same results: Val reads a leading number with blanks ignored and stops
// at the first character beyond ASCII; dates given as numbers count days from 1899-12-30
// within Access's range; DATESERIAL carries days and months over, in the calendar the
// program uses (no year 0), and gives null outside the years 1 to 9999; CHOOSE truncates
// its index; IIF reads a number or a text as a condition as Access does. LIKE ignores
// letter case (accented letters included) and knows no escape character, as the
// program's own LIKE: it is an operator of the program's schema, which the program's
// connections search before the server's catalogue (ServerConnection sets search_path),
// and so are = and <> between a yes/no column and the 1 or 0 the file stores.
//
// No name inside a function depends on who calls it: a body written in SQL is bound when
// the function is created (RETURN ...), so it also stays one the planner can inline; a
// PL/pgSQL body runs with its own search_path; the two that take any type (CHOOSE, IIF)
// name nothing but schema-qualified functions. They are created in the schema tolve,
// which only the database's owner can write (ServerSchema::create).
QString ServerSchema::functionsSql() {
    // Worked cases. val('  -12.5abc') drops the blanks, matches sign '-', digits '12' and '.5',
    // and returns -12.5. val('.') has no digits and a lone point, so it returns 0. val('1e400')
    // has an exponent, goes to tolve_val_extreme, overflows and gives Infinity. tolve_date(1.5)
    // gives 1899-12-31 12:00. dateserial(2024, 14, 1) makes 24301 months, which is year 2025 month
    // 2, so 2025-02-01. With day 0 it steps back one day from the 1st. choose(2.7, a, b, c)
    // truncates the index to 2 and returns b. tolve_text(2.5, ',') gives '2,5'.
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION tolve_val_extreme(n text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
BEGIN
    RETURN n::double precision;
EXCEPTION WHEN numeric_value_out_of_range THEN
    -- strtod's answer beyond the range of doubles: an infinity, or zero below it.
    IF n ~ '[eE]-' THEN RETURN CASE WHEN n LIKE '-%' THEN -0.0 ELSE 0.0 END; END IF;
    RETURN CASE WHEN n LIKE '-%' THEN '-Infinity'::double precision ELSE 'Infinity'::double precision END;
END $f$;
CREATE OR REPLACE FUNCTION val(t text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
DECLARE
    s text COLLATE "C";   -- patterns need a deterministic collation, whatever the column's
    m text[];
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    s := translate(t, E' \t\n\r', '');
    s := substring(s FROM '^[\x01-\x7f]*');
    m := regexp_match(s, '^([+-]?)([0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]+)?');
    IF m[2] = '' AND coalesce(length(m[3]), 0) <= 1 THEN RETURN 0; END IF;
    -- Without an exponent and with fewer than 300 digits a side, the number is a double:
    -- no block catching an error (a subtransaction a call) for every matricule read.
    IF m[4] IS NULL AND length(m[2]) < 300 AND coalesce(length(m[3]), 0) < 300 THEN
        RETURN (m[1] || m[2] || coalesce(m[3], ''))::double precision;
    END IF;
    RETURN tolve_val_extreme(m[1] || m[2] || coalesce(m[3], '') || coalesce(m[4], ''));
END $f$;
CREATE OR REPLACE FUNCTION val(n bigint) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN n;
CREATE OR REPLACE FUNCTION val(n double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN n;

-- A date given as a number of days since 1899-12-30; a time rounding to midnight is the next day.
CREATE OR REPLACE FUNCTION tolve_date(d double precision) RETURNS timestamp(3)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
DECLARE
    days double precision;
    ms double precision;
BEGIN
    IF d IS NULL OR NOT (d >= -657434 AND d < 2958466) THEN RETURN NULL; END IF;
    days := floor(d);
    ms := floor((d - days) * 86400000.0 + 0.5);
    IF ms >= 86400000 THEN
        days := days + 1;
        ms := 0;
    END IF;
    RETURN timestamp '1899-12-30' + make_interval(days => days::int) + ms * interval '1 millisecond';
END $f$;
CREATE OR REPLACE FUNCTION tolve_date(t text) RETURNS timestamp(3)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
BEGIN
    RETURN t::timestamp(3);
EXCEPTION WHEN others THEN
    RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION datepart(part text, d timestamp(3)) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
BEGIN
    IF d IS NULL THEN RETURN NULL; END IF;
    CASE lower(part)
        WHEN 'w' THEN RETURN extract(dow FROM d)::integer + 1;
        WHEN 'd' THEN RETURN extract(day FROM d)::integer;
        WHEN 'm' THEN RETURN extract(month FROM d)::integer;
        WHEN 'yyyy' THEN RETURN extract(year FROM d)::integer;
        WHEN 'y' THEN RETURN extract(doy FROM d)::integer;
        WHEN 'q' THEN RETURN extract(quarter FROM d)::integer;
        WHEN 'h' THEN RETURN extract(hour FROM d)::integer;
        WHEN 'n' THEN RETURN extract(minute FROM d)::integer;
        WHEN 's' THEN RETURN floor(extract(second FROM d))::integer;
        ELSE RAISE EXCEPTION 'DATEPART: intervalle inconnu';
    END CASE;
END $f$;
CREATE OR REPLACE FUNCTION datepart(part text, d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN datepart(part, tolve_date(d));
CREATE OR REPLACE FUNCTION datepart(part text, d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN datepart(part, tolve_date(d));

CREATE OR REPLACE FUNCTION day(d timestamp(3)) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN extract(day FROM d)::integer;
CREATE OR REPLACE FUNCTION month(d timestamp(3)) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN extract(month FROM d)::integer;
CREATE OR REPLACE FUNCTION year(d timestamp(3)) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN extract(year FROM d)::integer;
CREATE OR REPLACE FUNCTION day(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN day(tolve_date(d));
CREATE OR REPLACE FUNCTION month(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN month(tolve_date(d));
CREATE OR REPLACE FUNCTION year(d double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN year(tolve_date(d));
CREATE OR REPLACE FUNCTION day(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN day(tolve_date(d));
CREATE OR REPLACE FUNCTION month(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN month(tolve_date(d));
CREATE OR REPLACE FUNCTION year(d text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN year(tolve_date(d));
-- Days and months carried over from the first of the month, counted in whole days
-- (proleptic Gregorian calendar, astronomical years inside).
CREATE OR REPLACE FUNCTION dateserial(y double precision, m double precision, d double precision)
RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, tolve, pg_temp AS $f$
DECLARE
    limit_ constant bigint := 100000000;
    yy bigint; mm bigint; dd bigint; months bigint; y2 bigint; m2 bigint;
    era bigint; yoe bigint; doy bigint; doe bigint; z bigint; mp bigint; a bigint;
    ry bigint; rm bigint; rd bigint;
BEGIN
    IF y IS NULL OR m IS NULL OR d IS NULL THEN RETURN NULL; END IF;
    IF NOT (abs(trunc(y)) <= limit_ AND abs(trunc(m)) <= limit_ AND abs(trunc(d)) <= limit_) THEN RETURN NULL; END IF;
    yy := trunc(y)::bigint; mm := trunc(m)::bigint; dd := trunc(d)::bigint;
    months := yy * 12 + (mm - 1);
    y2 := CASE WHEN months >= 0 THEN months / 12 ELSE -((11 - months) / 12) END;
    m2 := months - y2 * 12 + 1;
    IF y2 = 0 THEN RETURN NULL; END IF;   -- the calendar goes from 1 BC to AD 1
    a := CASE WHEN y2 < 0 THEN y2 + 1 ELSE y2 END;
    -- Day number of the 1st of that month (days from 1970-01-01).
    a := a - CASE WHEN m2 <= 2 THEN 1 ELSE 0 END;
    era := CASE WHEN a >= 0 THEN a ELSE a - 399 END / 400;
    yoe := a - era * 400;
    doy := (153 * (m2 + CASE WHEN m2 > 2 THEN -3 ELSE 9 END) + 2) / 5;
    doe := yoe * 365 + yoe / 4 - yoe / 100 + doy;
    z := era * 146097 + doe - 719468 + (dd - 1);
    -- Back to year, month, day.
    z := z + 719468;
    era := CASE WHEN z >= 0 THEN z ELSE z - 146096 END / 146097;
    doe := z - era * 146097;
    yoe := (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    doy := doe - (365 * yoe + yoe / 4 - yoe / 100);
    mp := (5 * doy + 2) / 153;
    rd := doy - (153 * mp + 2) / 5 + 1;
    rm := CASE WHEN mp < 10 THEN mp + 3 ELSE mp - 9 END;
    ry := yoe + era * 400 + CASE WHEN rm <= 2 THEN 1 ELSE 0 END;
    IF ry < 1 OR ry > 9999 THEN RETURN NULL; END IF;
    RETURN make_timestamp(ry::integer, rm::integer, rd::integer, 0, 0, 0);
END $f$;

-- CHOOSE's position in its list, null outside it.
CREATE OR REPLACE FUNCTION tolve_choice(i double precision, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN CASE WHEN trunc(i) >= 1 AND trunc(i) < n + 1 THEN trunc(i)::integer END;
CREATE OR REPLACE FUNCTION choose(i double precision, VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT v[tolve.tolve_choice(i, pg_catalog.cardinality(v))] $f$;

CREATE OR REPLACE FUNCTION tolve_like(t text, p text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN lower(t COLLATE "und-x-icu") OPERATOR(pg_catalog.~~) pg_catalog.like_escape(lower(p COLLATE "und-x-icu"), '');
CREATE OR REPLACE FUNCTION tolve_not_like(t text, p text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN NOT tolve_like(t, p);
-- No NEGATOR: by then the name would find the catalogue's own operator.
DO $d$ BEGIN
    IF pg_catalog.to_regoperator('tolve.~~(text,text)') IS NULL THEN
        CREATE OPERATOR tolve.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tolve.tolve_like);
    END IF;
    IF pg_catalog.to_regoperator('tolve.!~~(text,text)') IS NULL THEN
        CREATE OPERATOR tolve.!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = tolve.tolve_not_like);
    END IF;
END $d$;

-- The day of a date, its time dropped; INSTR's position of a text in another, 0 when absent.
CREATE OR REPLACE FUNCTION datevalue(d timestamp(3)) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN date_trunc('day', d)::timestamp(0);
CREATE OR REPLACE FUNCTION datevalue(d text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN datevalue(tolve_date(d));
CREATE OR REPLACE FUNCTION instr(s text, t text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN strpos(s, t);

-- One value of CONCAT as the embedded engine writes it: a null as nothing, a whole number
-- without decimals, another number in its shortest form with the regional separator, a
-- date as it is stored, yes/no as 1 or 0.
CREATE OR REPLACE FUNCTION tolve_text(v text, sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN coalesce(v, '');
CREATE OR REPLACE FUNCTION tolve_text(v integer, sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN coalesce(v::text, '');
CREATE OR REPLACE FUNCTION tolve_text(v bigint, sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN coalesce(v::text, '');
CREATE OR REPLACE FUNCTION tolve_text(v double precision, sep text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN v IS NULL THEN ''
            WHEN v = trunc(v) AND abs(v) < 1e15 THEN (v::bigint)::text
            ELSE replace(v::text, '.', sep) END;
CREATE OR REPLACE FUNCTION tolve_text(v timestamp(3), sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN coalesce(to_char(v, 'YYYY-MM-DD HH24:MI:SS'), '');
CREATE OR REPLACE FUNCTION tolve_text(v boolean, sep text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN coalesce(v::integer::text, '');

-- A yes/no column compared with 1 or 0, as the embedded engine stores them.
CREATE OR REPLACE FUNCTION tolve_bool_eq(b boolean, i integer) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN b::integer = i;
CREATE OR REPLACE FUNCTION tolve_bool_ne(b boolean, i integer) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN b::integer <> i;
CREATE OR REPLACE FUNCTION tolve_int_eq(i integer, b boolean) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN b::integer = i;
CREATE OR REPLACE FUNCTION tolve_int_ne(i integer, b boolean) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN b::integer <> i;
DO $d$ BEGIN
    IF pg_catalog.to_regoperator('tolve.=(boolean,integer)') IS NULL THEN
        CREATE OPERATOR tolve.= (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = tolve.tolve_bool_eq);
    END IF;
    IF pg_catalog.to_regoperator('tolve.<>(boolean,integer)') IS NULL THEN
        CREATE OPERATOR tolve.<> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = tolve.tolve_bool_ne);
    END IF;
    IF pg_catalog.to_regoperator('tolve.=(integer,boolean)') IS NULL THEN
        CREATE OPERATOR tolve.= (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = tolve.tolve_int_eq);
    END IF;
    IF pg_catalog.to_regoperator('tolve.<>(integer,boolean)') IS NULL THEN
        CREATE OPERATOR tolve.<> (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = tolve.tolve_int_ne);
    END IF;
END $d$;

-- What IIF reads as true: a number other than zero, a text "true" or holding one.
CREATE OR REPLACE FUNCTION tolve_truth(c double precision) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN c <> 0;
CREATE OR REPLACE FUNCTION tolve_truth(c text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN lower(regexp_replace(c COLLATE "C", '^\s+|\s+$', '', 'g')) = 'true' OR val(c) <> 0;
CREATE OR REPLACE FUNCTION iif(c boolean, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT CASE WHEN c THEN a ELSE b END $f$;
CREATE OR REPLACE FUNCTION iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT CASE WHEN tolve.tolve_truth(c) THEN a ELSE b END $f$;
CREATE OR REPLACE FUNCTION iif(c text, a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT CASE WHEN tolve.tolve_truth(c) THEN a ELSE b END $f$;
)SQL");
}
