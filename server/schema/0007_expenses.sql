-- Money paid out for a store. spent_on is the day paid ("YYYY-MM-DD"); source the
-- payment method code it came from (older rows: "till" or "bank"); shift_id the drawer
-- shift it was taken from when paid from the till.
CREATE TABLE expenses (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  spent_on TEXT NOT NULL,
  amount BIGINT NOT NULL CHECK (amount > 0),
  category TEXT NOT NULL,
  source TEXT NOT NULL,
  note TEXT,
  created_by TEXT REFERENCES staff (id),
  shift_id TEXT REFERENCES cash_shifts (id),
  created_at TEXT NOT NULL
);
CREATE INDEX expenses_store_spent ON expenses (store_id, spent_on, created_at);
CREATE INDEX expenses_business_spent ON expenses (business_id, spent_on);
CREATE INDEX expenses_shift ON expenses (shift_id);
