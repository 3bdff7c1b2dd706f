-- Wrong-PIN counters per business, one row for the business as a whole ('business') and
-- one per till ('device:' + device id). Times are milliseconds since the epoch: they
-- only feed the throttle's arithmetic and are never shown.
CREATE TABLE pin_attempts (
  business_id TEXT NOT NULL REFERENCES businesses (id),
  scope TEXT NOT NULL,
  failures BIGINT NOT NULL,
  last_failure_ms BIGINT NOT NULL,
  blocked_until_ms BIGINT NOT NULL,
  PRIMARY KEY (business_id, scope)
);

-- Keys the server generates for itself on first use.
CREATE TABLE server_keys (
  name TEXT PRIMARY KEY,
  secret TEXT NOT NULL
);

-- A keyed digest of (business, PIN), so that a PIN typed on a till finds its one
-- staff member through an index and only that member's argon2id hash is checked. The
-- unique index also keeps two people of one business from sharing a PIN, which a
-- PIN-only unlock could not tell apart.
ALTER TABLE staff_pins ADD COLUMN pin_index TEXT;
CREATE UNIQUE INDEX staff_pins_index ON staff_pins (business_id, pin_index);
