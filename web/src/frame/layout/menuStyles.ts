export const menuContentClass =
  'z-50 min-w-56 overflow-hidden rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg';

export const menuItemClass =
  'relative flex cursor-pointer items-center rounded-md px-2.5 py-2 text-sm outline-none select-none data-[disabled]:pointer-events-none data-[disabled]:opacity-50 data-[highlighted]:bg-muted';

export const menuLabelClass =
  'px-2.5 pt-2 pb-1 text-xs font-medium tracking-wide text-muted-foreground uppercase';

export const menuSeparatorClass = 'my-1 h-px bg-border';
