export { Alert, type AlertProps, type AlertVariant } from "./Alert";
export { Avatar, type AvatarProps, type AvatarSize, initials } from "./Avatar";
export { Badge, type BadgeProps, type BadgeTone } from "./Badge";
export { Button, type ButtonProps, type ButtonSize, type ButtonVariant, buttonClassName } from "./Button";
export {
  Card,
  CardBody,
  CardFooter,
  CardHeader,
  type CardProps,
  type CardVariant,
  TitledCard,
  type TitledCardProps,
} from "./Card";
export { Input, type InputProps } from "./Input";
export { ICON_NAMES, Icon, type IconName, type IconProps } from "./icons";
export { LoadingSpinner } from "./LoadingSpinner";
export { MarkedText } from "./MarkedText";
export { Modal, type ModalProps, type ModalSize } from "./Modal";
export { NotFoundPage } from "./NotFoundPage";
export { QueryError, type QueryErrorProps } from "./QueryError";
export { Select, type SelectOption, type SelectProps } from "./Select";
export { SideColumn, type SideColumnProps, SideColumnSlot } from "./SideColumn";
export { Spinner } from "./Spinner";
export { StatCard, type StatCardColor, type StatCardProps } from "./StatCard";
export { StatusLine, type StatusLineProps } from "./StatusLine";
export { TextArea, type TextAreaProps } from "./TextArea";
