import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import { cardClass, cx } from './styles';

type Props = {
  icon?: LucideIcon;
  title: ReactNode;
  text?: ReactNode;
  action?: ReactNode;
  className?: string;
};

export function EmptyState({ icon: Icon, title, text, action, className }: Props) {
  return (
    <div className={cx(cardClass, 'flex flex-col items-center px-6 py-12 text-center', className)}>
      {Icon && (
        <span className="mb-4 flex size-12 items-center justify-center rounded-full bg-primary/10 text-primary-deep">
          <Icon className="size-6" aria-hidden />
        </span>
      )}
      <h2 className="text-base font-semibold text-foreground">{title}</h2>
      {text && <p className="mt-1 max-w-md text-sm text-muted-foreground">{text}</p>}
      {action && <div className="mt-5">{action}</div>}
    </div>
  );
}
