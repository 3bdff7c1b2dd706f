/** The title shown where no route has one of its own, the not-found screen among them. */
export const ROOT_TITLE = 'Tallo POS | Point of sale, inventory and layby';
