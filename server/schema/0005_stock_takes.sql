-- Stock takes (counting sessions) and their lines.

CREATE TABLE stock_takes (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'closed')),
  created_at TEXT NOT NULL,
  closed_at TEXT,
  started_by TEXT REFERENCES staff (id),
  closed_by TEXT REFERENCES staff (id)
);
-- Two counts of one store at once would overwrite each other's results.
CREATE UNIQUE INDEX stock_takes_one_open ON stock_takes (store_id) WHERE status = 'open';
CREATE INDEX stock_takes_store_created ON stock_takes (store_id, created_at);
CREATE INDEX stock_takes_business ON stock_takes (business_id);

-- expected: quantity when the count started; counted: NULL until counted.
CREATE TABLE stock_take_lines (
  stock_take_id TEXT NOT NULL REFERENCES stock_takes (id),
  product_id TEXT NOT NULL REFERENCES products (id),
  business_id TEXT NOT NULL REFERENCES businesses (id),
  expected BIGINT NOT NULL,
  counted BIGINT,
  counted_by TEXT REFERENCES staff (id),
  counted_at TEXT,
  PRIMARY KEY (stock_take_id, product_id)
);
CREATE INDEX stock_take_lines_product ON stock_take_lines (product_id);
CREATE INDEX stock_take_lines_business ON stock_take_lines (business_id);
