-- Cash-drawer shifts and the cash put in or taken out during one.

-- summary: the closing summary as a JSON object, set when the shift closes.
CREATE TABLE cash_shifts (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'closed')),
  opened_at TEXT NOT NULL,
  opened_by TEXT REFERENCES staff (id),
  opening_float BIGINT NOT NULL DEFAULT 0 CHECK (opening_float >= 0),
  closed_at TEXT,
  closed_by TEXT REFERENCES staff (id),
  expected_cash BIGINT,
  counted_cash BIGINT,
  variance BIGINT,
  notes TEXT,
  summary TEXT,
  CHECK ((status = 'open') = (closed_at IS NULL))
);
-- A store has at most one open drawer, even when two tills open one at the same moment.
CREATE UNIQUE INDEX cash_shifts_one_open ON cash_shifts (store_id) WHERE status = 'open';
CREATE INDEX cash_shifts_store_opened ON cash_shifts (store_id, opened_at);
CREATE INDEX cash_shifts_business ON cash_shifts (business_id, opened_at);

CREATE TABLE cash_moves (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  shift_id TEXT NOT NULL REFERENCES cash_shifts (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  kind TEXT NOT NULL CHECK (kind IN ('in', 'out')),
  amount BIGINT NOT NULL CHECK (amount > 0),
  reason TEXT NOT NULL,
  staff_id TEXT REFERENCES staff (id),
  created_at TEXT NOT NULL
);
CREATE INDEX cash_moves_shift ON cash_moves (shift_id);
CREATE INDEX cash_moves_business ON cash_moves (business_id);
