-- Businesses, their stores and staff. Shared conventions of every business table:
-- ids are UUID text; money, quantities and percentages are BIGINT hundredths; times are
-- UTC text "YYYY-MM-DDTHH:MM:SS.mmm+00:00" written by the server (no SQL defaults, so
-- the same file runs on SQLite and PostgreSQL); every row carries its business_id.

CREATE TABLE businesses (
  id TEXT PRIMARY KEY,
  owner_user_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  currency TEXT NOT NULL DEFAULT 'MWK',
  tax_rate BIGINT NOT NULL DEFAULT 0 CHECK (tax_rate BETWEEN 0 AND 10000),
  tax_inclusive BOOLEAN NOT NULL DEFAULT TRUE,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE stores (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  name TEXT NOT NULL,
  store_type TEXT NOT NULL DEFAULT 'direct' CHECK (store_type IN ('direct', 'approval')),
  phone TEXT,
  email TEXT,
  address TEXT,
  tax_number TEXT,
  tax_rate BIGINT NOT NULL DEFAULT 0 CHECK (tax_rate BETWEEN 0 AND 5000),
  tax_inclusive BOOLEAN NOT NULL DEFAULT TRUE,
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX stores_business_created ON stores (business_id, created_at);

-- One row per accepted method besides cash, which every store takes.
CREATE TABLE store_payment_methods (
  store_id TEXT NOT NULL REFERENCES stores (id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  created_at TEXT NOT NULL,
  PRIMARY KEY (store_id, code)
);
CREATE INDEX store_payment_methods_business ON store_payment_methods (business_id, code);

-- permissions: JSON array of permission codes.
CREATE TABLE staff (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  name TEXT NOT NULL,
  store_id TEXT REFERENCES stores (id),
  active BOOLEAN NOT NULL DEFAULT TRUE,
  is_owner BOOLEAN NOT NULL DEFAULT FALSE,
  permissions TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX staff_business_created ON staff (business_id, created_at);
CREATE UNIQUE INDEX staff_one_owner ON staff (business_id) WHERE is_owner;

-- PIN hashes (argon2id) live apart from `staff` so that no read of the staff table can
-- ever reach them.
CREATE TABLE staff_pins (
  staff_id TEXT PRIMARY KEY REFERENCES staff (id) ON DELETE CASCADE,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  pin_hash TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX staff_pins_business ON staff_pins (business_id);

-- Running document numbers per business (sales, refunds, transfers). Taking a number
-- updates this row inside the document's own transaction, so a rolled-back document
-- gives its number back and the sequence has no gaps.
CREATE TABLE business_counters (
  business_id TEXT NOT NULL REFERENCES businesses (id),
  name TEXT NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (business_id, name)
);
